/*
 * Stores a colour per numbered cell, with count_ tracking how many are occupied. A shot first gets
 * a cell from snapToCeiling or snapBeside and is stored with put. Only then can resolve work,
 * since it starts its search from the colour in that cell. Both searches walk bubbleNeighbours
 * depth first with a table of visited cells. The colour list, row timer, aim and move text below
 * share no state with the grid.
 */
#include "games/bubble/model/BubbleGrid.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tg {

using namespace bubble;

namespace {

double distance(const BubblePoint& a, const BubblePoint& b) {
    const double dx = std::fabs(static_cast<double>(a.x) - b.x);
    const double dy = std::fabs(static_cast<double>(a.y) - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

BubbleGrid::BubbleGrid(BubblePoint cell1) {
    colours_.fill(kEmpty);
    float y = cell1.y;
    int cell = 1;
    for (int row = 0; row < kRows; ++row) {
        const int cells = row % 2 ? 9 : 10;
        // Cell 11, the first of row 1, lies 22 right of cell 1 and 38.97114 below it. Index 0 of
        // the table keeps its default, as no cell has that number.
        float x = cell1.x + (row % 2 ? kOddRowOffset : 0);
        for (int c = 0; c < cells; ++c, x += kPitch) positions_[cell++] = {x, y};
        y -= kRowHeight; // once per row, as the positions have always been laid out
    }
    assert(cell == kCellCount + 1);
}

const BubblePoint& BubbleGrid::position(int cell) const {
    assert(bubbleCellExists(cell) && "a cell of the grid");
    return positions_[cell];
}

// A number outside the grid, kNoCell included, reads as empty instead of asserting as position
// does.
int BubbleGrid::colour(int cell) const { return bubbleCellExists(cell) ? colours_[cell] : kEmpty; }

void BubbleGrid::put(int cell, int colour) {
    assert(bubbleCellExists(cell) && colour >= 0 && colour < kPictureCount);
    // Overwriting an occupied cell changes its colour but must not raise the count, or empty()
    // would stay false after the last clear.
    if (colours_[cell] == kEmpty) ++count_;
    colours_[cell] = static_cast<int8_t>(colour);
}

void BubbleGrid::clear(int cell) {
    assert(bubbleCellExists(cell));
    if (colours_[cell] != kEmpty) --count_;
    colours_[cell] = kEmpty;
}

std::vector<int> BubbleGrid::occupiedCells() const {
    std::vector<int> out;
    out.reserve(count_);
    for (int n = 1; n <= kCellCount; ++n)
        if (colours_[n] != kEmpty) out.push_back(n);
    return out;
}

int BubbleGrid::snapToCeiling(BubblePoint at) const {
    int best = kNoCell;
    double bestDistance = 0;
    for (int n = 1; n <= kTopRowLast; ++n) {
        if (occupied(n)) continue;
        const double d = distance(positions_[n], at);
        // The strict comparison leaves a tie with the lower cell number.
        if (best == kNoCell || d < bestDistance) best = n, bestDistance = d;
    }
    return best;
}

int BubbleGrid::snapBeside(int hit, BubblePoint at) const {
    int best = kNoCell;
    double bestDistance = 0;
    // Beside cell 1 the only candidates are 2 and 11, because the other four directions leave the
    // grid. On a tie the earlier direction in kNeighbourRules wins.
    for (int n : bubbleNeighbours(hit)) {
        if (occupied(n)) continue;
        const double d = distance(positions_[n], at);
        if (best == kNoCell || d < bestDistance) best = n, bestDistance = d;
    }
    return best;
}

void BubbleGrid::fill(int cell, int colour, std::vector<int>& group,
                      std::array<bool, kCellCount + 1>& seen) const {
    for (int n : bubbleNeighbours(cell)) {
        if (seen[n] || colours_[n] != colour) continue;
        // Marked before the recursion, so that two touching cells cannot call each other forever.
        // The caller marks the starting cell for the same reason.
        seen[n] = true;
        group.push_back(n);
        fill(n, colour, group, seen);
    }
}

std::vector<int> BubbleGrid::CheckPPDestroy(int cell) const {
    std::vector<int> group;
    // Without this check an empty cell would gather the connected empty cells as a group of colour
    // kEmpty.
    if (!occupied(cell)) return group;
    std::array<bool, kCellCount + 1> seen{};
    seen[cell] = true;
    group.push_back(cell);
    fill(cell, colours_[cell], group, seen);
    return group;
}

void BubbleGrid::collect(int cell, std::vector<int>& group, std::array<bool, kCellCount + 1>& seen) const {
    for (int n : bubbleNeighbours(cell)) {
        if (seen[n] || colours_[n] == kEmpty) continue;
        seen[n] = true;
        group.push_back(n);
        collect(n, group, seen);
    }
}

std::vector<int> BubbleGrid::CheckPPDown() const {
    std::vector<int> fallen, group;
    // One table serves all groups, so each group is collected once, from its lowest cell.
    std::array<bool, kCellCount + 1> seen{};
    for (int p = 1; p <= kCellCount; ++p) {
        if (seen[p] || colours_[p] == kEmpty) continue;
        group.clear();
        seen[p] = true;
        group.push_back(p);
        collect(p, group, seen);
        bool hangs = false;
        // One anchor holds the whole group. Cells 20 and 29, the ends of row 2, anchor, while cell
        // 11 at the left of row 1 does not.
        for (int n : group) hangs = hangs || bubbleCellAnchors(n);
        if (!hangs) fallen.insert(fallen.end(), group.begin(), group.end());
    }
    return fallen;
}

BubbleGrid::Resolution BubbleGrid::resolve(int cell) {
    Resolution out;
    std::vector<int> group = CheckPPDestroy(cell);
    // Below three nothing is removed, and the search for loose bubbles is skipped too.
    if (group.size() < 3) return out;
    out.burst = std::move(group);
    // The burst must leave the grid before CheckPPDown, or its bubbles would still hold up their
    // neighbours. Three burst and two fallen then give 5 * 14 / 2 = 35 points.
    for (int n : out.burst) clear(n);
    out.fallen = CheckPPDown();
    for (int n : out.fallen) clear(n);
    out.points = bubblePoints(static_cast<int>(out.burst.size() + out.fallen.size()));
    return out;
}

// Builds the shifted board in a separate table, so no bubble overwrites one that has yet to move.
// Adding ten keeps numbers, not columns: cell 10 at the right end of row 0 becomes 20 at the left
// end of row 2.
BubbleGrid::RowPush BubbleGrid::insertRow(const std::array<int, kNewRowCells>& colours) {
    RowPush out;
    std::array<int8_t, kCellCount + 1> next;
    next.fill(kEmpty);
    for (int k = kCellCount; k >= 1; --k) {
        if (colours_[k] == kEmpty) continue;
        // Cells 96 to 104 still find a place in the bottom row yet set overflow; from 105 on the
        // bubble is also pushed out.
        if (k > kLastPushableCell) out.overflow = true;
        if (bubbleCellExists(k + kNewRowCells)) {
            next[k + kNewRowCells] = colours_[k];
            out.moved.push_back({k, k + kNewRowCells});
        } else {
            out.pushedOut.push_back(k);
        }
    }
    // The walk ran downwards, so both lists are turned to the ascending order RowPush promises.
    std::reverse(out.moved.begin(), out.moved.end());
    std::reverse(out.pushedOut.begin(), out.pushedOut.end());
    for (int i = 0; i < kNewRowCells; ++i) {
        assert(colours[i] >= 0 && colours[i] < kPictureCount);
        next[i + 1] = static_cast<int8_t>(colours[i]);
    }
    colours_ = next;
    count_ = 0;
    for (int n = 1; n <= kCellCount; ++n) count_ += colours_[n] != kEmpty;
    return out;
}

BubbleColours::BubbleColours() {
    for (int k = 1; k <= kPictureCount; ++k) remaining_.push_back(k);
}

void BubbleColours::activate(int index) {
    assert(index >= 0 && index < static_cast<int>(remaining_.size()) && "an entry of the remaining list");
    // With eight colours active the call changes nothing. Otherwise the erase below shifts later
    // entries, so an index is good for one call only.
    if (active_.size() >= static_cast<size_t>(kMaxColours)) return;
    active_.push_back(remaining_[index]);
    remaining_.erase(remaining_.begin() + index);
}

// After a gain at 3100 points the next is due from 6100.
bool BubbleColours::gainDue(int score) const {
    return active_.size() < static_cast<size_t>(kMaxColours) && !remaining_.empty() &&
           score - lastGainScore_ >= kColourGainPoints;
}

bool RowTimer::tick(float dt, bool gridEmpty, bool shotFlying) {
    countdown -= dt;
    if (countdown > 0 && !gridEmpty) return false;
    // The countdown keeps running below zero while a shot flies, so the row goes in on the first
    // tick after it. A row brought by an empty grid at 20 s leaves the countdown running from
    // there.
    if (shotFlying) return false;
    if (countdown <= 0) countdown = kRowIntervalSeconds;
    return true;
}

std::optional<float> bubbleAimTowards(float dx, float dy) {
    // Written as a negation so that a NaN is refused as well. Equal dx and dy give 45 degrees.
    if (!(dy > 0)) return std::nullopt;
    const float angle = dx == 0 ? 0.0f : std::atan(dx / dy) * 180.0f / 3.14159265358979f;
    if (angle < -kMaxAimDegrees || angle > kMaxAimDegrees) return std::nullopt;
    return angle;
}

std::optional<BubbleMove> parseBubbleMove(std::string_view text) {
    if (text == "swap") return BubbleMove{BubbleMove::Kind::Swap, 0};
    constexpr std::string_view kShoot = "shoot ";
    if (text.substr(0, kShoot.size()) != kShoot) return std::nullopt;
    const std::string number(text.substr(kShoot.size()));
    if (number.empty() || number.size() > 32) return std::nullopt;
    const char first = number.front();
    // strtof alone would skip leading spaces and read words such as "inf"; a signed one passes
    // here and is stopped by isfinite below.
    if (!std::isdigit(static_cast<unsigned char>(first)) && first != '-' && first != '+' && first != '.')
        return std::nullopt;
    char* end = nullptr;
    const float angle = std::strtof(number.c_str(), &end);
    // The whole text must be consumed, so "shoot 30x" is refused.
    if (end != number.c_str() + number.size() || !std::isfinite(angle)) return std::nullopt;
    if (angle < -kMaxAimDegrees || angle > kMaxAimDegrees) return std::nullopt;
    return BubbleMove{BubbleMove::Kind::Shoot, angle};
}

std::string bubbleMoveText(const BubbleMove& move) {
    if (move.kind == BubbleMove::Kind::Swap) return "swap";
    char buf[32];
    // Two decimals are kept, so an angle read back can differ by up to about 0.005 degrees.
    std::snprintf(buf, sizeof buf, "shoot %.2f", move.angle);
    return buf;
}

} // namespace tg
