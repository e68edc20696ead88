/*
 * Keeps the board as two arrays that are each other's inverse, tile by position and position by
 * tile, so either lookup is a single read. Slides and shuffle moves change them through one swap
 * with the gap, which is not stored but read as the hidden tile's position. Those moves also flag
 * the tile as moved; the flags steer only the shuffle, which clears them after each pass. The text
 * and gesture functions at the end turn outside input into directions and positions.
 */
#include "games/jigsaw/model/JigsawBoard.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace tg {

// Tiles and positions count from 1, so the arrays have one spare slot at index 0, and 0 is free to
// mean "none".
JigsawBoard::JigsawBoard(int n)
    : n_(n), tileAt_(n * n + 1), positionOf_(n * n + 1), moved_(n * n + 1, false) {
    assert(n >= 2);
    for (int k = 1; k <= n * n; ++k) tileAt_[k] = positionOf_[k] = k;
}

std::optional<JigsawBoard> JigsawBoard::fromTiles(int n, const std::vector<int>& tiles) {
    if (n < 2 || static_cast<int>(tiles.size()) != n * n) return std::nullopt;
    JigsawBoard b(n);
    std::vector<bool> seen(n * n + 1, false);
    for (int p = 1; p <= n * n; ++p) {
        const int k = tiles[p - 1];
        // With exactly n * n entries, all in range and none repeated, no tile can be missing, so
        // that needs no check of its own.
        if (k < 1 || k > n * n || seen[k]) return std::nullopt;
        seen[k] = true;
        b.tileAt_[p] = k;
        b.positionOf_[k] = p;
    }
    return b;
}

int JigsawBoard::positionOf(int tile) const {
    assert(tile >= 1 && tile <= cellCount());
    return positionOf_[tile];
}

int JigsawBoard::tileAt(int position) const {
    assert(position >= 1 && position <= cellCount());
    return tileAt_[position];
}

bool JigsawBoard::moved(int tile) const {
    assert(tile >= 1 && tile <= cellCount());
    return moved_[tile];
}

// The tile comes from the side opposite to its direction of travel. On a 3 x 3 board with the gap
// at 9, down takes the tile at 6, while up has no row below to take from and gives kNoPosition.
int JigsawBoard::slideSource(eMoveDirect d) const {
    const int g = gap();
    switch (d) {
    case kSlideUp: return below(g);
    case kSlideDown: return above(g);
    case kSlideRight: return leftOf(g);
    case kSlideLeft: return rightOf(g);
    }
    return kNoPosition;
}

// Does not check that `position` touches the gap; callers must. All four entries are written, or
// the two arrays would stop being inverse.
void JigsawBoard::swapWithGap(int position) {
    const int g = gap();
    const int tile = tileAt_[position];
    tileAt_[g] = tile;
    positionOf_[tile] = g;
    tileAt_[position] = hiddenTile();
    positionOf_[hiddenTile()] = position;
}

int JigsawBoard::slide(eMoveDirect d) {
    const int from = slideSource(d);
    if (from == kNoPosition) return kNoTile;
    const int tile = tileAt_[from];
    swapWithGap(from);
    moved_[tile] = true;
    return tile;
}

int JigsawBoard::slideFrom(int position) {
    if (position < 1 || position > cellCount()) return kNoTile;
    const int g = gap();
    // The gap's own position ends in kNoTile too, since no cell is its own neighbour.
    for (int next : {above(position), below(position), rightOf(position), leftOf(position)}) {
        if (next == kNoPosition || next != g) continue;
        const int tile = tileAt_[position];
        swapWithGap(position);
        moved_[tile] = true;
        return tile;
    }
    return kNoTile;
}

bool JigsawBoard::isSolved() const {
    // Once the other n * n - 1 tiles are home, the hidden one has only its own corner left.
    for (int k = 1; k < hiddenTile(); ++k)
        if (positionOf_[k] != k) return false;
    return true;
}

bool JigsawBoard::isSolvable() const {
    // Parity of the permutation by counting the cycles: a cycle of length L is L - 1 swaps.
    std::vector<bool> seen(cellCount() + 1, false);
    int swaps = 0;
    for (int p = 1; p <= cellCount(); ++p) {
        if (seen[p]) continue;
        int length = 0;
        // On a 2 x 2 board holding 2 1 3 4, the cycles have lengths 2, 1 and 1, which makes one
        // swap. The gap is home at distance 0, so the parities differ and the deal is unsolvable.
        for (int q = p; !seen[q]; q = tileAt_[q]) {
            seen[q] = true;
            ++length;
        }
        swaps += length - 1;
    }
    const int home = cellCount();
    // Each slide is one swap and moves the gap one step, so both parities flip together and their
    // agreement never changes.
    const int distance = std::abs(row(gap()) - row(home)) + std::abs(column(gap()) - column(home));
    return swaps % 2 == distance % 2;
}

std::vector<int> JigsawBoard::shuffleCandidates() const {
    const int g = gap();
    std::vector<int> out;
    for (int p : {below(g), rightOf(g), above(g), leftOf(g)})
        if (p != kNoPosition && !moved_[tileAt_[p]]) out.push_back(p);
    return out;
}

// `pick` indexes the candidates of the board as it stands now, so a caller must choose it anew
// after each move. It is not looked at when there are no candidates.
bool JigsawBoard::shuffleMove(int pick) {
    const std::vector<int> candidates = shuffleCandidates();
    if (candidates.empty()) return false;
    assert(pick >= 0 && pick < static_cast<int>(candidates.size()));
    const int from = candidates[pick];
    const int tile = tileAt_[from];
    swapWithGap(from);
    moved_[tile] = true;
    return true;
}

void JigsawBoard::clearMoved() { moved_.assign(moved_.size(), false); }

void JigsawBoard::shuffle(const std::function<bool()>& oneMove) {
    // A pass never moves a tile twice, so it cannot undo itself; ending solved is possible only in
    // principle. The bound keeps a broken move source from spinning for ever.
    constexpr int kMaxRounds = 100;
    for (int round = 0; round < kMaxRounds && (round == 0 || isSolved()); ++round)
        for (int pass = 0; pass < kShufflePasses; ++pass) {
            // With shuffleMove behind `oneMove`, each move uses up one visible tile, so a pass
            // ends after at most n * n - 1 moves.
            while (oneMove()) {
            }
            clearMoved();
        }
    if (isSolved()) {
        // One slide away from solved is never solved.
        slide(kSlideDown);
        clearMoved();
    }
}

std::string JigsawBoard::picture() const {
    std::string out;
    for (int p = 1; p <= cellCount(); ++p) {
        const int k = tileAt_[p];
        out += k == hiddenTile() ? std::string(".") : std::to_string(k);
        out += column(p) == n_ - 1 ? "\n" : " ";
    }
    return out;
}

JigsawGesture readGesture(float dx, float dy) {
    JigsawGesture g;
    // The comparison is strict, so a perfect diagonal counts as vertical. Length is measured on
    // the main axis alone: (15, 15) stays a tap although the finger travelled about 21 units.
    if (std::fabs(dx) > std::fabs(dy)) {
        if (std::fabs(dx) >= kSwipeMinDistance)
            g = {false, dx > 0 ? JigsawBoard::kSlideRight : JigsawBoard::kSlideLeft};
    } else if (std::fabs(dy) >= kSwipeMinDistance) {
        g = {false, dy > 0 ? JigsawBoard::kSlideUp : JigsawBoard::kSlideDown};
    }
    return g;
}

namespace {
// The order must follow the values of eMoveDirect, because the enum indexes this table and parsing
// casts the index back.
constexpr const char* kDirectionNames[] = {"up", "right", "down", "left"};
} // namespace

const char* jigsawDirectionName(JigsawBoard::eMoveDirect d) { return kDirectionNames[d]; }

std::optional<JigsawMove> parseJigsawMove(std::string_view text) {
    for (int d = 0; d < 4; ++d)
        if (text == kDirectionNames[d]) return JigsawMove{false, static_cast<JigsawBoard::eMoveDirect>(d), 0};
    constexpr std::string_view kTap = "tap ";
    if (text.substr(0, kTap.size()) != kTap) return std::nullopt;
    std::string_view digits = text.substr(kTap.size());
    // Three digits at most keep the sum far from overflow. "tap 007" reads as 7 and "tap 0" is
    // refused below; whether the position exists on a given board is left to slideFrom.
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int position = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        position = position * 10 + (c - '0');
    }
    if (position < 1) return std::nullopt;
    return JigsawMove{true, JigsawBoard::kSlideUp, position};
}

std::string formatJigsawMove(const JigsawMove& move) {
    return move.tap ? "tap " + std::to_string(move.position)
                    : std::string(jigsawDirectionName(move.direction));
}

} // namespace tg
