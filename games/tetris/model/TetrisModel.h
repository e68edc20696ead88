#pragma once
// The rules of the falling candy pieces, without nodes: the well of numbered cells, the seven shapes and
// where they are born, the rotation table, sideways moves, the fall step and landing, full rows and their
// points, the drop of the rows above, the stack raise with its new bottom row, and the fall and raise timers.
//
// Cells are numbered 1 to 300 row by row from the bottom left: n = (row - 1) x 15 + column, with rows 1 to
// 20 and columns 1 to 15 counted from 1. Rows 1 to 17 are visible; pieces are born with their lowest cell
// in row 17. Every edge test is made on n mod 15 (1: left edge, 0: right edge).

#include <array>
#include <map>
#include <string_view>
#include <vector>

namespace tg {

// The game's moves, each one press of a control: "left", "right", "rotate" (also "xuan_zhuan", the
// button's name) and "down" (fast drop). parseTetrisMove gives None for anything else.
enum class TetrisMove { None, Left, Right, Rotate, Drop };
TetrisMove parseTetrisMove(std::string_view text);
const char* tetrisMoveName(TetrisMove move);

// One row of the rotation table: for a piece of `type` in orientation `from` whose cell p[testCell] stands
// in `testColumn` (testCell -1: no test), the new cells are p[base] + offsets[k], and the orientation
// becomes `to`. The first matching row of a step applies.
struct RotationRow {
    int type;
    int from, to;
    int testCell; // index 0..3 into the piece, or -1
    int testColumn;
    int base; // index 0..3 into the piece
    std::array<int, 4> offsets;
};

// clang-format off
inline constexpr RotationRow kRotationTable[] = {
//   type from to  test col  base  offsets
    {0,   0,   1,   3,  15,   2,   {-3, -2, -1, 0}},
    {0,   0,   1,   3,   1,   2,   {0, 1, 2, 3}},
    {0,   0,   1,   3,  14,   0,   {-2, -1, 0, 1}},
    {0,   0,   1,  -1,   0,   2,   {-1, 0, 1, 2}},
    {0,   1,   0,  -1,   0,   0,   {-29, -14, 1, 16}},
    {1,   0,   1,   2,   1,   0,   {-1, 0, 1, 16}},
    {1,   0,   1,  -1,   0,   0,   {-2, -1, 0, 15}},
    {1,   1,   2,  -1,   0,   0,   {1, 2, 16, 31}},
    {1,   2,   3,   1,  15,   0,   {-1, 14, 15, 16}},
    {1,   2,   3,  -1,   0,   0,   {0, 15, 16, 17}},
    {1,   3,   0,  -1,   0,   0,   {1, 16, 30, 31}},
    {2,   0,   1,   0,   1,   0,   {2, 15, 16, 17}},
    {2,   0,   1,  -1,   0,   0,   {1, 14, 15, 16}},
    {2,   1,   2,  -1,   0,   0,   {-1, 0, 15, 30}},
    {2,   2,   3,   1,  15,   0,   {-1, 0, 1, 14}},
    {2,   2,   3,  -1,   0,   0,   {0, 1, 2, 15}},
    {2,   3,   0,  -1,   0,   0,   {0, 15, 30, 31}},
    {3,   0,   1,  -1,   0,   1,   {0, 14, 15, 29}},
    {3,   1,   0,   0,  15,   0,   {-2, -1, 14, 15}},
    {3,   1,   0,  -1,   0,   0,   {-1, 0, 15, 16}},
    {4,   0,   1,  -1,   0,   0,   {-1, 14, 15, 30}},
    {4,   1,   0,   3,  15,   0,   {0, 1, 14, 15}},
    {4,   1,   0,  -1,   0,   0,   {1, 2, 15, 16}},
    {5,   0,   1,  -1,   0,   0,   {0, 14, 15, 30}},
    {5,   1,   2,   0,  15,   0,   {-2, -1, 0, 14}},
    {5,   1,   2,  -1,   0,   0,   {-1, 0, 1, 15}},
    {5,   2,   3,  -1,   0,   0,   {1, 16, 17, 31}},
    {5,   3,   0,   0,   1,   0,   {1, 15, 16, 17}},
    {5,   3,   0,  -1,   0,   0,   {0, 14, 15, 16}},
};

// Birth cells of each type with offset 0 (an offset adds one column to types 0, 3, 4 and 5), in the
// order of the falling piece.
inline constexpr std::array<int, 4> kBirthCells[] = {
    {248, 263, 278, 293}, // bar of four, upright
    {249, 264, 278, 279}, // bar of three with a cell left of its top
    {248, 263, 278, 279}, // bar of three with a cell right of its top
    {247, 248, 263, 264}, // two over two, upper pair shifted right
    {248, 249, 262, 263}, // two over two, upper pair shifted left
    {248, 262, 263, 264}, // three in a row with a cell under the middle
    {248, 263, 249, 264}, // square
};

// Cells of each type in the 4 x 4 preview (keys 1 to 16 from the bottom left, row by row); a preview
// offset adds one key to types 0, 3, 4 and 5.
inline constexpr std::array<int, 4> kPreviewKeys[] = {
    {2, 6, 10, 14}, {3, 7, 10, 11}, {2, 6, 10, 11}, {1, 2, 6, 7}, {2, 3, 5, 6}, {2, 5, 6, 7}, {2, 6, 3, 7},
};
// clang-format on

class TetrisModel {
public:
    static constexpr int kColumns = 15;
    static constexpr int kRows = 20;
    static constexpr int kVisibleRows = 17;
    static constexpr int kCellCount = kColumns * kRows;
    static constexpr int kTopOutCell = 240;    // a landed candy above it ends the game
    static constexpr int kLastMovedCell = 255; // drops and raises move candies up to the last visible row
    static constexpr int kPieceTypes = 7;
    static constexpr int kSquare = 6;
    static constexpr int kColours = 10;
    static constexpr int kNoType = -1;
    static constexpr float kNormalFallSeconds = 0.8f;
    static constexpr float kFastFallSeconds = 0.02f;
    static constexpr float kRaiseSeconds = 120.0f;
    static constexpr int kMinRowCandies = 5;
    static constexpr int kMaxRowCandies = 11;

    static constexpr int column(int n) { return n % kColumns == 0 ? kColumns : n % kColumns; }
    static constexpr int row(int n) { return (n + kColumns - 1) / kColumns; }
    static constexpr int cellAt(int column, int row) { return (row - 1) * kColumns + column; }
    static constexpr bool onWell(int n) { return n >= 1 && n <= kCellCount; }
    // Types whose birth cells (and preview) take an offset of 0 or 1 column.
    static constexpr bool hasOffset(int type) { return type == 0 || type == 3 || type == 4 || type == 5; }
    static std::array<int, 4> birthCells(int type, int offset);
    static std::array<int, 4> previewKeys(int type, int offset);
    // 10 x (1 + ... + k) for k rows cleared by one landing.
    static constexpr int rowPoints(int rows) { return 10 * rows * (rows + 1) / 2; }

    // --- the board ---
    const std::map<int, int>& landed() const { return landed_; } // cell -> colour
    bool isLanded(int n) const { return landed_.count(n) != 0; }
    // Puts a candy on a free cell (boards of tests); an occupied cell keeps its candy. False then.
    bool putLanded(int n, int colour);
    // A landed candy above the last row a piece may rest in.
    bool toppedOut() const;

    // --- the falling piece: empty, or four cells in the order of its shape and orientation ---
    const std::vector<int>& piece() const { return piece_; }
    bool hasPiece() const { return !piece_.empty(); }
    int type() const { return type_; }
    int orientation() const { return orientation_; }
    int pieceColour() const { return colour_; }

    // The next piece: kNoType before the first one is drawn.
    int nextType() const { return nextType_; }
    int nextColour() const { return nextColour_; }
    void setNext(int type, int colour);

    // A new piece at its birth cells, orientation 0; the fall timer restarts at the normal interval and
    // fast drop ends. False, and no piece, when a birth cell is taken: two candies never share a cell.
    bool spawn(int type, int colour, int offset);
    // A piece of `type` in `orientation` on `cells` as they stand (boards of tests and replays); the cells
    // must be free.
    void placePiece(int type, int orientation, const std::array<int, 4>& cells, int colour = 0);
    // Turns the piece one step by the rotation table when every new cell is on the well and free; false
    // (and nothing changes) otherwise, for the square, or without a piece.
    bool rotate();
    // One column left (-1) or right (+1) when every cell can go; false otherwise.
    bool shift(int dx);

    enum class FallOutcome { None, Moved, Landed };
    struct Fall {
        FallOutcome outcome = FallOutcome::None;
        std::vector<int> touchedRows; // Landed: the rows of the piece, in the order first met
    };
    // The fall step: one row down, or the piece lands (its cells join the board, the piece empties).
    Fall fall();

    // The full rows among `touched`, in that order.
    std::vector<int> fullRows(const std::vector<int>& touched) const;
    // Takes the candies of the full rows off the board, row by row and left to right; returns their cells.
    std::vector<int> clearRows(const std::vector<int>& full);

    struct CellMove {
        int from, to;
        bool operator==(const CellMove&) const = default;
    };
    // After clearRows: the candies above each cleared row move one row down, highest cleared row first, so
    // a candy moves once for every cleared row below it. One entry per moved candy, from its cell before
    // the drop to its last cell, in the order the candies first moved.
    std::vector<CellMove> dropRows(std::vector<int> full);
    // Every landed candy one row up, from the top visible cell down; one entry per candy.
    std::vector<CellMove> raiseStack();

    struct RowDraw {
        int colour;
        int index; // into the bottom-row columns not yet taken, in increasing order
    };
    struct RowCandy {
        int cell, colour;
    };
    // The new bottom row after a raise: each draw takes one column; returns the candies placed.
    std::vector<RowCandy> addBottomRow(const std::vector<RowDraw>& draws);

    // --- timers ---
    // Advances the fall timer; true when the fall step is due (at most one per call).
    bool tickFall(float dt);
    // Advances the raise timer (after the fall step of the same tick). Running out raises nothing by
    // itself: the raise comes when the board next settles.
    void tickRaise(float dt);
    // Fast drop: the next tick runs the fall step, later ones come at the fast interval until the next piece.
    void dropFast();
    bool fastDrop() const { return fastDrop_; }
    float fallTimer() const { return fallTimer_; }
    float raiseTimer() const { return raiseTimer_; }
    void setRaiseTimer(float seconds) { raiseTimer_ = seconds; }

    // What follows when the board has settled: the end (a candy above row 16), the raise (its timer has
    // run out; the timer restarts), or the next piece.
    enum class Next { GameOver, Raise, NewPiece };
    Next afterSettling();

private:
    std::map<int, int> landed_;
    std::vector<int> piece_;
    int type_ = kNoType;
    int orientation_ = 0;
    int colour_ = 0;
    int nextType_ = kNoType;
    int nextColour_ = 0;
    float fallTimer_ = kNormalFallSeconds;
    bool fastDrop_ = false;
    float raiseTimer_ = kRaiseSeconds;
};

// The side controls held down and their repeat: once 0.2 s of repeat calls have gathered, every call moves
// once more (left wins when both are held).
struct TetrisHold {
    static constexpr float kRepeatAfterSeconds = 0.2f;
    static constexpr float kRepeatSeconds = 0.02f; // the repeat call's interval
    float heldSeconds = 0;
    bool left = false, right = false;

    // One repeat call: -1 or +1 to move now, 0 while the hold time gathers.
    int repeat(float dt);
    // Any control released or cancelled: the hold time starts again.
    void reset() { heldSeconds = 0; }
};

} // namespace tg
