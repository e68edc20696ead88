#pragma once
// The rules of the link game, without nodes: the 9 x 10 grid whose inner 7 x 8 cells hold the tiles, the
// deal of 28 pairs, the search for a path of at most three straight segments, the check for a dead board,
// the spread of the tiles over the board and one tap.
//
// Cells are numbered 1 to 90 row by row from the bottom left: cell n lies in column (n - 1) % 9 and row
// (n - 1) / 9, so n +- 1 are its horizontal neighbours and n +- 9 its vertical ones. Columns 1 to 7 of rows
// 1 to 8 are playable; the ring of cells around them never holds a tile but a path may cross it.
//
// Random choices come in through a Pick: given a count n it returns an index in [0, n - 1].

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tg {

// The four directions of the path search, in the order it tries them.
struct LinkDirection {
    int step; // cell number difference
    int dc, dr;
    const char* name;
};
inline constexpr LinkDirection kLinkDirections[4] = {
    {-1, -1, 0, "left"},
    {+9, 0, +1, "up"},
    {+1, +1, 0, "right"},
    {-9, 0, -1, "down"},
};

class LinkModel {
public:
    static constexpr int kColumns = 9;
    static constexpr int kRows = 10;
    static constexpr int kCellCount = kColumns * kRows;
    static constexpr int kPlayColumns = 7;
    static constexpr int kPlayRows = 8;
    static constexpr int kPlayableCount = kPlayColumns * kPlayRows;
    static constexpr int kPairCount = kPlayableCount / 2;
    static constexpr int kKindCount = 20; // kinds 10 to 19 are the grey twins of 0 to 9
    static constexpr int kMaxSegments = 3;
    static constexpr int kEmpty = -1; // kind of a cell without a tile
    static constexpr int kNoCell = -1;
    static constexpr float kCellSize = 56.25f;
    static constexpr float kTapPitch = 56; // a tap maps to cells 56 units apart, not quite the cell size

    using Pick = std::function<int(int count)>;
    using Path = std::vector<int>;

    static bool onBoard(int cell) { return cell >= 1 && cell <= kCellCount; }
    static int column(int cell);
    static int row(int cell);
    static int cellAt(int column, int row); // kNoCell off the grid
    static bool isPlayable(int cell);
    // The playable cells in increasing order.
    static const std::array<int, kPlayableCount>& playableCells();
    // Centre of a cell relative to the board's centre.
    static float centreX(int cell);
    static float centreY(int cell);
    // The neighbour of `cell` in direction d (an index into kLinkDirections), kNoCell off the grid.
    static int neighbour(int cell, int d);
    // The kind of pair p of the deal: kinds 0 to 7 get two pairs, 8 to 19 one.
    static int pairKind(int pair) { return pair < kKindCount ? pair : pair - kKindCount; }
    // The cell a tap at (dx, dy) from the board's centre falls on, kNoCell outside the grid.
    static int tapCell(float dx, float dy);

    // An empty board.
    LinkModel() { kinds_.fill(kEmpty); }
    // A board from a picture of the playable cells: 8 lines of 7 characters, the top row first; '.' is an
    // empty cell, 'a' to 't' kinds 0 to 19. Blank lines and spaces are ignored. Nothing for a bad picture.
    static std::optional<LinkModel> fromPicture(std::string_view picture);
    std::string picture() const;

    int kind(int cell) const;
    bool hasTile(int cell) const { return kind(cell) != kEmpty; }
    void setKind(int cell, int kind);
    void clear(int cell) { setKind(cell, kEmpty); }
    int tileCount() const { return tiles_; }

    // Deals the 28 pairs onto an empty board; returns the cells in the order they were filled (tile i is of
    // kind pairKind(i / 2)).
    std::vector<int> deal(const Pick& pick);

    // Every simple path of at most three straight segments from `from` to `to` whose inner cells are all
    // empty, in the order found (directions left, up, right, down, depth first). A path lists the inner
    // cells from the first step on; an empty one means the two cells are neighbours.
    std::vector<Path> CheckLink3(int from, int to) const;
    // The path with the fewest cells, the earliest found among equals; null when there is none.
    static const Path* shortest(const std::vector<Path>& paths);
    // Whether any such path exists (a faster search that agrees with CheckLink3).
    bool canLink(int from, int to) const;
    // The first pair of equal tiles that links, in increasing cell order; nothing on a dead board.
    std::optional<std::pair<int, int>> firstLinkablePair() const;

    // Spreads the tiles over all playable cells (kept in increasing order of their old cells, each one
    // placed on a picked cell of those still free); returns (old cell, new cell) for each tile.
    std::vector<std::pair<int, int>> spread(const Pick& pick);

private:
    void search(int from, int to, Path& path, std::array<bool, kCellCount + 1>& inPath, int segments,
                int lastDirection, std::vector<Path>& found) const;

    std::array<int, kCellCount + 1> kinds_{}; // index 0 unused
    int tiles_ = 0;
};

// What the player is in the middle of: the selected cell.
struct LinkInput {
    int selected = LinkModel::kNoCell;
};

enum class TapOutcome {
    Ignored,  // off the grid or on an empty cell: nothing happens, not even a click
    Selected, // the tapped tile is now the selection
    Kept,     // nothing changed (the selected tile tapped again)
    Linked,   // the selected and the tapped tile are gone
};
struct TapResult {
    TapOutcome outcome = TapOutcome::Ignored;
    LinkModel::Path line; // Linked: the selected cell, the inner cells, the tapped cell
};

// One tap on `cell` (any number; off the board it is ignored).
TapResult tapLink(LinkModel& model, LinkInput& input, int cell);

// The game's one move is a tap on a cell, written "tap N" with the cell number N.
std::optional<int> parseLinkMove(std::string_view text);
std::string linkMoveText(int cell);

} // namespace tg
