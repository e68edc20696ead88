#pragma once
// The rules of the candy match-three without nodes, on the shared candy board: line detection, the bomb and
// the colour bomb, the spawns with their specials, the move test and its rescue, and the swap list the
// layer's animations keep. Random choices come in through a Draw.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "games/candy/model/CandyBoard.h"

namespace tg {

constexpr int kColourBombKind = -1; // swapped with a candy, removes every candy of that candy's kind
constexpr int kBombKind = -2;       // in the bottom row at a board check, clears that row and its column

// A move pattern: moving the cell by (dRow, dCol) completes a line when both other cells, relative to the
// cell, have its kind. Tested only when the cell's row and column lie in the ranges.
struct MovePattern {
    int dRow, dCol;
    int r1, c1, r2, c2;
    int rowMin, rowMax, colMin, colMax;
};

// clang-format off
inline constexpr MovePattern kMovePatterns[] = {
//   move      first     second    rows   columns
    { 0, +1,   0, +2,    0, +3,    0, 9,  1, 5},
    { 0, -1,   0, -2,    0, -3,    0, 9,  4, 8},
    {+1,  0,  +2,  0,   +3,  0,    0, 6,  1, 8},
    {-1,  0,  -2,  0,   -3,  0,    3, 9,  1, 8},
    { 0, +1,  +1, +1,   +2, +1,    0, 7,  1, 7},
    { 0, +1,  -1, +1,   -2, +1,    2, 9,  1, 7},
    { 0, +1,  +1, +1,   -1, +1,    1, 8,  1, 7},
    { 0, -1,  +1, -1,   +2, -1,    0, 7,  2, 8},
    { 0, -1,  -1, -1,   -2, -1,    2, 9,  2, 8},
    { 0, -1,  +1, -1,   -1, -1,    1, 8,  2, 8},
    {+1,  0,  +1, +1,   +1, +2,    0, 8,  1, 6},
    {+1,  0,  +1, -1,   +1, -2,    0, 8,  3, 8},
    {+1,  0,  +1, +1,   +1, -1,    0, 8,  2, 7},
    {-1,  0,  -1, +1,   -1, +2,    1, 9,  1, 6},
    {-1,  0,  -1, -1,   -1, -2,    1, 9,  3, 8},
    {-1,  0,  -1, +1,   -1, -1,    1, 9,  2, 7},
};
// clang-format on

// Whether `pattern` holds for `cell` when `kindAt(cell)` gives the kinds of the board.
bool patternHolds(const MovePattern& pattern, int cell, const std::function<int(int)>& kindAt);

// Points of a removal batch of n listed cells: 5 + 6 + ... + (n + 4).
constexpr int batchPoints(int n) { return 5 * n + n * (n - 1) / 2; }

// g is one of s's four neighbours (left, up, right, down, never across a row's end).
bool isSideNeighbour(int s, int g);

class MatchModel : public candy::CandyBoard {
public:
    static constexpr int kSpecialEveryPoints = 999; // a special once the score grew by more than this

    void setKind(int cell, int kind);
    // Exchanges candies and kinds of two cells.
    void exchange(int a, int b);

    // The other candies of the lines of three or more through `cell`, appended to `out` (not cleared).
    void CheckSameCabdy(std::vector<int>* out, int cell) const;
    // Every line on the board in one list, each cell once.
    std::vector<int> linesOnBoard() const;
    // The cells the bombs in the bottom row clear, empty when there is none.
    std::vector<int> bombCells() const;
    // A swap of `a` and `b` (records already exchanged) with a colour bomb in it: the colour bomb's cell,
    // then every other candy of the other cell's kind. Empty when neither is a colour bomb.
    std::vector<int> colourBombCells(int a, int b) const;
    bool hasColourBomb() const;
    // A swap (cell, neighbour) that completes a line, or none.
    std::optional<std::pair<int, int>> findMove() const;
    bool hasMove() const { return hasColourBomb() || findMove().has_value(); }
    // Turns a candy into a colour bomb: the drawn cell, or another holding a candy if it is empty.
    // Returns the cell, kNoCell when no cell holds a candy.
    int rescue(const Draw& draw);

    // The kind of the next spawned candy at `score`: maybe a special, maybe one more picture first.
    int spawnKind(int score, const Draw& draw);
    // The board's falling pass with this game's spawns; nothing happens while a swap is pending.
    std::vector<Fall> fall(int score, const Draw& draw);

    // Pairs (touched, selected) of the swaps in progress, flattened.
    const std::vector<int>& swaps() const { return swaps_; }
    void addSwap(int g, int s);
    void removeSwap(int g, int s);
    // The cell can be taken by a touch: on the board, not busy, holding a candy.
    bool canPick(int cell) const { return isFree(cell); }

    int lastSpecialScore() const { return lastSpecialScore_; }

private:
    std::vector<int> swaps_;
    int lastSpecialScore_ = 0;
};

// The selection by tap or drag: which candy is marked and where the current touch began.
struct MatchSelection {
    int selected = -1; // marked by the frame "draw"
    int pressed = -1;  // under the finger when the touch began, if it could be picked then

    enum class Outcome { Nothing, Select, Swap };
    struct Result {
        Outcome outcome = Outcome::Nothing;
        int cell = -1;  // Select: the new selection; Swap: the touched cell
        int other = -1; // Swap: the selected cell
    };
    void began(int cell, const MatchModel& model);
    // The touch ended on `cell`. A swap clears the selection.
    Result ended(int cell, const MatchModel& model);
};

// Moves as text: "tap C" (a touch down and up on cell C) and "swap G S" (swap the touched cell G with the
// selected cell S). Anything else gives nullopt.
struct MatchMove {
    enum class Kind { Tap, Swap } kind = Kind::Tap;
    int cell = candy::kNoCell;
    int other = candy::kNoCell;
};
std::optional<MatchMove> parseMatchMove(std::string_view text);

} // namespace tg
