#pragma once
// The rules of the sliding picture puzzle, without nodes: an n x n board of numbered positions, the tiles
// standing on them, the hidden tile's gap, slides into the gap, the shuffle by legal slides and the
// solved test.
//
// Positions are numbered 1 to n * n row by row from the top left: position p lies in row (p - 1) / n from
// the top and column (p - 1) % n from the left. Tile k belongs at position k. Tile n * n is the hidden
// one; the position it stands on is the gap.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

class JigsawBoard {
public:
    // The direction in which a tile slides into the gap.
    enum eMoveDirect { kSlideUp = 0, kSlideRight = 1, kSlideDown = 2, kSlideLeft = 3 };
    static constexpr int kNoPosition = 0;
    static constexpr int kNoTile = 0;
    static constexpr int kShufflePasses = 10;

    // A solved board of n x n (n >= 2).
    explicit JigsawBoard(int n);
    // A board from the tile at each position, row by row (tiles 1..n*n, each once); for tests and replays.
    static std::optional<JigsawBoard> fromTiles(int n, const std::vector<int>& tiles);

    int size() const { return n_; }
    int cellCount() const { return n_ * n_; }
    int hiddenTile() const { return n_ * n_; }
    int gap() const { return positionOf(hiddenTile()); }
    int positionOf(int tile) const;
    int tileAt(int position) const;
    bool moved(int tile) const;
    int row(int position) const { return (position - 1) / n_; }
    int column(int position) const { return (position - 1) % n_; }

    // Neighbours of a position, kNoPosition where the board ends.
    int above(int p) const { return p > n_ ? p - n_ : kNoPosition; }
    int below(int p) const { return p <= cellCount() - n_ ? p + n_ : kNoPosition; }
    int leftOf(int p) const { return column(p) > 0 ? p - 1 : kNoPosition; }
    int rightOf(int p) const { return column(p) < n_ - 1 ? p + 1 : kNoPosition; }

    // The position of the tile that a slide in direction `d` moves into the gap; kNoPosition at a wall.
    int slideSource(eMoveDirect d) const;
    // Slides the tile next to the gap in direction `d` into it; returns that tile, or kNoTile at a wall.
    int slide(eMoveDirect d);
    // Slides the tile standing at `position` into the gap if it touches the gap; returns it, or kNoTile.
    int slideFrom(int position);

    // Every visible tile stands at its own position (the hidden tile is not looked at).
    bool isSolved() const;
    // The deal can be brought back to solved by slides: the permutation's parity (the gap counted as the
    // hidden tile) equals the parity of the gap's distance from its home corner.
    bool isSolvable() const;

    // Shuffle moves: the positions next to the gap, in the order below, right, above, left, whose tile has
    // not moved in this pass.
    std::vector<int> shuffleCandidates() const;
    // Slides candidate number `pick` (0-based) into the gap and marks it moved; false when there is none.
    bool shuffleMove(int pick);
    void clearMoved();
    // Passes of shuffle moves: each pass runs `oneMove` until it reports that nothing moved, then clears
    // the moved flags. Ten passes, and ten more while the board is still solved.
    void shuffle(const std::function<bool()>& oneMove);

    // Rows of tile numbers, the hidden tile as "."; for test messages.
    std::string picture() const;

private:
    void swapWithGap(int position);

    int n_;
    std::vector<int> tileAt_;     // index position -> tile
    std::vector<int> positionOf_; // index tile -> position
    std::vector<bool> moved_;     // index tile
};

// How a finished touch reads: a swipe (20 units or more along its main axis) or a tap at its end point.
struct JigsawGesture {
    bool tap = true;
    JigsawBoard::eMoveDirect direction = JigsawBoard::kSlideUp;
};
constexpr float kSwipeMinDistance = 20;
// `dx`, `dy`: end point minus start point, y up.
JigsawGesture readGesture(float dx, float dy);

// A move in text: "up", "right", "down", "left" (a swipe: the tile on the other side of the gap slides
// that way) or "tap P" (a tap on the tile at position P).
struct JigsawMove {
    bool tap = false;
    JigsawBoard::eMoveDirect direction = JigsawBoard::kSlideUp;
    int position = JigsawBoard::kNoPosition;
};
std::optional<JigsawMove> parseJigsawMove(std::string_view text);
std::string formatJigsawMove(const JigsawMove& move);
const char* jigsawDirectionName(JigsawBoard::eMoveDirect d);

} // namespace tg
