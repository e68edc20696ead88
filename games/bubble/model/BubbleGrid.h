#pragma once
// The rules of the bubble shooter, without nodes: the numbered honeycomb of 114 cells hanging from the
// ceiling, which cells touch, where a shot comes to rest, which bubbles burst and which fall, the points,
// the colours in play, the row that pushes in and the shooter's aim.
//
// Cells are numbered 1 to 114 row by row from the top left; rows 0, 2, ... hold 10 cells, rows 1, 3, ...
// hold 9 and sit half a cell to the right. Every two rows hold 19 cells, so r = n mod 19 tells where
// cell n lies: r = 1..10 is column r - 1 of a ten-cell row, r = 11..18 column r - 11 of a nine-cell row,
// r = 0 the last column of a nine-cell row. Cell 0 does not exist (kNoCell).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tg {

struct BubblePoint {
    float x = 0, y = 0;
};

namespace bubble {
constexpr int kRows = 12;
constexpr int kCellCount = 114;
constexpr int kNoCell = 0;
constexpr int kRowPairCells = 19;
constexpr int kTopRowLast = 10;       // cells 1..10 hang from the ceiling
constexpr int kLastSafeCell = 105;    // a shot resting beyond (the bottom row) ends the game
constexpr int kLastPushableCell = 95; // a new row pushing a bubble from beyond ends the game
constexpr int kNewRowCells = 10;      // a new row is ten cells; every bubble's number grows by ten
constexpr int kStartCells = 57;       // rows 0 to 5 are full at the start
constexpr float kPitch = 45;
constexpr float kOddRowOffset = 22; // not half the pitch
constexpr float kRowHeight = 38.97114f;

constexpr int kPictureCount = 10; // colours there are pictures for
constexpr int kStartColours = 6;
constexpr int kMaxColours = 8;
constexpr int kColourGainPoints = 3000; // more points since the last gain bring a new colour
constexpr float kRowIntervalSeconds = 48;
constexpr float kMaxAimDegrees = 85;
} // namespace bubble

// Row (0 = top) and column of an existing cell.
constexpr int bubbleRowOf(int cell) {
    const int pair = (cell - 1) / bubble::kRowPairCells;
    return 2 * pair + ((cell - 1) % bubble::kRowPairCells >= 10 ? 1 : 0);
}
constexpr int bubbleFirstCellOfRow(int row) { return 10 * row - row / 2 + 1; }
constexpr int bubbleColumnOf(int cell) { return cell - bubbleFirstCellOfRow(bubbleRowOf(cell)); }
constexpr bool bubbleCellExists(int cell) { return cell >= 1 && cell <= bubble::kCellCount; }

// One direction a cell touches a neighbour in, and the cells it does not apply to.
struct NeighbourRule {
    const char* direction;
    int offset;
    bool notFromTopRow;    // left out for n <= 10
    bool notFromBottomRow; // left out for n > 105
    int blockedResidue;    // left out when n mod 19 is this (-1: none)
    int alsoBlockedResidue;
};

// In the order every search walks them (ties go to the earlier one).
inline constexpr NeighbourRule kNeighbourRules[] = {
    {"left", -1, false, false, 1, 11},         {"upper left", -10, true, false, 1, -1},
    {"upper right", -9, true, false, 10, -1},  {"right", +1, false, false, 10, 0},
    {"lower right", +10, false, true, 10, -1}, {"lower left", +9, false, true, 1, -1},
};

// The neighbour of `cell` in one direction, or kNoCell.
constexpr int neighbourOf(int cell, const NeighbourRule& rule) {
    const int r = cell % bubble::kRowPairCells;
    if (rule.notFromTopRow && cell <= bubble::kTopRowLast) return bubble::kNoCell;
    if (rule.notFromBottomRow && cell > bubble::kLastSafeCell) return bubble::kNoCell;
    if (r == rule.blockedResidue || r == rule.alsoBlockedResidue) return bubble::kNoCell;
    const int n = cell + rule.offset;
    return bubbleCellExists(n) ? n : bubble::kNoCell;
}

struct Neighbours {
    std::array<int, 6> cells{};
    int count = 0;
    const int* begin() const { return cells.data(); }
    const int* end() const { return cells.data() + count; }
};

constexpr Neighbours bubbleNeighbours(int cell) {
    Neighbours out;
    for (const NeighbourRule& rule : kNeighbourRules)
        if (int n = neighbourOf(cell, rule)) out.cells[out.count++] = n;
    return out;
}

// Points for bubbles burst and fallen together: 5 + 6 + ... + (n + 4).
constexpr int bubblePoints(int removed) { return removed * (removed + 9) / 2; }

// A group of bubbles stays up when one of them is in the top row or against a side wall (the first or
// last cell of a ten-cell row).
constexpr bool bubbleCellAnchors(int cell) {
    const int r = cell % bubble::kRowPairCells;
    return cell <= bubble::kTopRowLast || r == 1 || r == 10;
}

class BubbleGrid {
public:
    static constexpr int kEmpty = -1;

    // `cell1` is where cell 1 lies; rows go down from there, 45 apart within a row.
    explicit BubbleGrid(BubblePoint cell1 = {});

    const BubblePoint& position(int cell) const;
    bool occupied(int cell) const { return bubbleCellExists(cell) && colours_[cell] != kEmpty; }
    // The colour in a cell, kEmpty when it is free.
    int colour(int cell) const;
    void put(int cell, int colour);
    void clear(int cell);
    bool empty() const { return count_ == 0; }
    int count() const { return count_; }
    std::vector<int> occupiedCells() const;

    // The free top-row cell nearest to `at`; kNoCell when the top row is full.
    int snapToCeiling(BubblePoint at) const;
    // The free neighbour of `hit` nearest to `at`; kNoCell when there is none.
    int snapBeside(int hit, BubblePoint at) const;

    // The bubbles of the colour of `cell` connected to it, `cell` first, depth first.
    std::vector<int> CheckPPDestroy(int cell) const;
    // Every bubble that no longer hangs, group by group in ascending order of their first cell.
    std::vector<int> CheckPPDown() const;

    struct Resolution {
        std::vector<int> burst;  // empty when fewer than 3 joined
        std::vector<int> fallen; // groups left hanging by nothing after the burst
        int points = 0;
    };
    // After a shot came to rest in `cell`: bursts its colour group of 3 or more, then drops whatever no
    // longer hangs. Removes both from the grid.
    Resolution resolve(int cell);

    struct RowPush {
        std::vector<std::pair<int, int>> moved; // (from, to), ascending
        std::vector<int> pushedOut;             // cells whose bubble has no cell ten further on
        bool overflow = false;                  // a bubble came from beyond cell 95: the game is over
    };
    // A new top row of these colours; every bubble's number grows by ten.
    RowPush insertRow(const std::array<int, bubble::kNewRowCells>& colours);

private:
    void fill(int cell, int colour, std::vector<int>& group,
              std::array<bool, bubble::kCellCount + 1>& seen) const;
    void collect(int cell, std::vector<int>& group, std::array<bool, bubble::kCellCount + 1>& seen) const;

    std::array<BubblePoint, bubble::kCellCount + 1> positions_{};
    std::array<int8_t, bubble::kCellCount + 1> colours_{};
    int count_ = 0;
};

// The colours in play: pictures 1..10, six of them active at the start, up to eight later. A bubble's
// colour is its index in the active list, which never changes once given.
class BubbleColours {
public:
    BubbleColours();
    // Moves entry `index` of the remaining list to the end of the active list.
    void activate(int index);
    // True when a row insertion at this score brings a new colour.
    bool gainDue(int score) const;
    void gain(int score, int index) {
        lastGainScore_ = score;
        activate(index);
    }
    const std::vector<int>& active() const { return active_; }
    const std::vector<int>& remaining() const { return remaining_; }
    int lastGainScore() const { return lastGainScore_; }

private:
    std::vector<int> remaining_;
    std::vector<int> active_;
    int lastGainScore_ = 0;
};

// The countdown to the next row.
struct RowTimer {
    float countdown = bubble::kRowIntervalSeconds;
    // One tick: true when a row goes in now. An empty grid brings one at once, without touching the
    // countdown; a shot in flight holds it back.
    bool tick(float dt, bool gridEmpty, bool shotFlying);
};

// The shooter's transient state.
struct ShooterState {
    float aim = 0;     // degrees, 0 straight up, clockwise positive, within -85..85
    bool busy = false; // a swap or a reload is under way
};

// The aim towards a point dx, dy from the shooter's centre, or none when it is not above the shooter or
// lies within 5 degrees of the horizontal.
std::optional<float> bubbleAimTowards(float dx, float dy);

// The game's moves as text: "swap" (exchange current and next bubble) or "shoot A" (aim A degrees,
// -85..85, clockwise from straight up, and fire).
struct BubbleMove {
    enum class Kind { Swap, Shoot };
    Kind kind = Kind::Swap;
    float angle = 0;
};
std::optional<BubbleMove> parseBubbleMove(std::string_view text);
std::string bubbleMoveText(const BubbleMove& move);

} // namespace tg
