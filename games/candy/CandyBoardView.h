#pragma once
// What the match and the line game show alike: the board's clipping window "cai_jian" under the time bar,
// the checkerboard in it, the candies' sprites with their drop-in, fall and removal, the star bursts and
// the keyboard cursor. The games pass in where they differ.

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"
#include "games/candy/model/CandyBoard.h"
#include "ui/BoardCursor.h"
#include "ui/StarBurst.h"

namespace eng {
class AnimationGroup;
class ClippingNode;
class Sprite;
} // namespace eng

namespace tg {
class CLevelFrame;
}

namespace tg::candy {

constexpr float kFillSeconds = 0.5f;   // a candy of the opening dropping in
constexpr float kFallSeconds = 0.3f;   // a candy falling to its cell
constexpr float kRemoveSeconds = 0.5f; // a removed candy shrinking away
constexpr int kCandyZ = 2;             // in the window: the squares at 0, the game's own marks at 1
constexpr int kBurstZ = 10;            // on the layer, the keyboard cursor above

inline eng::Vec2 toVec(Point p) { return {p.x, p.y}; }
inline Point toPoint(eng::Vec2 v) { return {v.x, v.y}; }
inline eng::Vec2 centreOf(int cell) { return toVec(cellCentre(cell)); }

// A uniform integer in [lo, hi] from the engine's shared generator.
int drawShared(int lo, int hi);

class CandyBoardView {
public:
    // Makes the sprite of a new candy at `at` in the window (through add()).
    using MakeCandy = std::function<eng::Sprite*(int candy, int kind, eng::Vec2 at)>;

    // How a game opens its board.
    struct Opening {
        std::function<int(int cell)> kindOf; // the kind of each cell's first candy
        MakeCandy make;
        bool busyWhileDropping = false; // the cells stay busy until their candy has landed
        std::function<void()> landed;   // runs once all 80 have landed; none: nothing follows
    };

    // Builds the window on `layer`, centred between the bottom of the screen and the time bar, the burst
    // pool and the cursor; chooses the pictures in play and drops a candy into every cell.
    void open(CLevelFrame* layer, CandyBoard& board, const Opening& opening);

    // The checkerboard: one dark square a cell at z-order 0 of the window.
    void layCheckerboard();

    eng::ClippingNode* window() const { return window_; }
    // The window's position in layer space: board points are relative to it.
    eng::Vec2 centre() const { return centre_; }
    eng::Vec2 toLayer(eng::Vec2 boardPoint) const { return boardPoint + centre_; }
    int cellUnder(eng::Vec2 layerPoint) const { return touchToCell(toPoint(layerPoint - centre_)); }

    eng::Sprite* sprite(int candy) const;
    // A sprite of `picture` for a candy, at `at` in the window at z-order `z`.
    eng::Sprite* add(int candy, const std::string& picture, eng::Vec2 at, int z);

    // Shows a fall: each candy moves to its cell (a new one made by `make` at its column's spawn point) in
    // kFallSeconds along `curve`, then its cells leave the busy list. `then` runs once all have landed;
    // without one nothing follows.
    void showFall(CandyBoard& board, const std::vector<CandyBoard::Fall>& falls, const MakeCandy& make,
                  eng::ActionEase::Curve curve, std::function<void()> then = {});
    // Takes the candy out of `cell` and shrinks its sprite away as part of `group`; `gone` runs when it
    // has gone.
    void remove(CandyBoard& board, int cell, eng::AnimationGroup& group, std::function<void()> gone = {});

    // Fires a star burst at a board point.
    void burstAt(eng::Vec2 boardPoint);
    size_t burstCount() const { return bursts_ ? bursts_->size() : 0; }

    // The cell of the keyboard cursor and its centre in layer space.
    int cursorCell() const { return cellAt(cursor_.row(), cursor_.column() + 1); }
    eng::Vec2 cursorPoint() const { return toLayer(centreOf(cursorCell())); }
    // One step of the cursor by an arrow key, shown at once; false for other keys and at the edge.
    bool moveCursor(eng::KeyCode arrow);

    // No candy is shrinking away and nothing in the window runs an animation beyond the endless ones
    // tagged `endlessTags`.
    bool still(std::initializer_list<int> endlessTags = {}) const;

private:
    eng::ClippingNode* window_ = nullptr;
    eng::Vec2 centre_;
    std::unique_ptr<StarBurstPool> bursts_;
    BoardCursor cursor_{kColumns, kRows, 3, 4};
    std::map<int, eng::Sprite*> candies_; // candy id -> its sprite in the window
};

} // namespace tg::candy
