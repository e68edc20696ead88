#pragma once
// The two balls a shooter holds: the loaded one in front, the one the next shot takes, and the next one
// behind it and smaller ("next_ball", see NextBall.h). A swap exchanges them; after a shot the next one
// takes the loaded place. Either way a ball shrinks to a point, jumps to its new place and grows again.

#include <functional>

#include "engine/core/Geometry.h"

namespace eng {
class Node;
}

namespace tg {

struct ShooterBalls {
    static constexpr const char* kNextName = "next_ball";
    static constexpr int kFrontZ = 1;
    static constexpr int kBackZ = -1;
    static constexpr float kShrunkScale = 0.1f;

    const char* loadedName = "";
    float loadedScale = 1;
    float nextScale = 1;
    float halfSeconds = 0;      // each half of a swap or a reload
    eng::Vec2 nextBeside;       // the next ball's place beside the shooter, as nextBallPlace() takes it
    std::function<float()> aim; // the shooter's aim now, in degrees

    // In the shooter's axes, and a ball put there upright (see NextBall.h).
    eng::Vec2 nextPlace(const eng::Node* shooter) const;
    void placeNext(const eng::Node* shooter, eng::Node* ball) const;
    // Keeps the next ball there while the shooter turns, unless the balls are changing places (`busy`).
    void keepNext(eng::Node* shooter, bool busy) const;

    // Exchanges `loaded` and `next`, children of `shooter`, names first; `done` once both have arrived.
    // `loadedAt` is the loaded place in the shooter's axes.
    void swap(eng::Node* shooter, eng::Node* loaded, eng::Node* next, eng::Vec2 loadedAt,
              std::function<void()> done) const;
    // `next` moves up into the loaded place at `loadedAt`, then `done`.
    void reload(eng::Node* shooter, eng::Node* next, eng::Vec2 loadedAt, std::function<void()> done) const;
};

} // namespace tg
