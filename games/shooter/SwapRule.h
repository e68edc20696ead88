#pragma once
// A finger on the shooter, or on the next ball peeking out beside it, means the shooter: a release there
// swaps the two balls instead of firing.

#include "engine/core/Geometry.h"

namespace eng {
class Node;
}

namespace tg {

struct SwapSpot {
    enum class NextBox {
        AsDrawn, // the next ball's bounding box as the screen shows it now, mid-swap included
        AtRest,  // a square of the picture's longer side at `restScale`, round the ball's centre
    };
    const char* nextName = "next_ball"; // the next ball, a child of the shooter
    NextBox box = NextBox::AsDrawn;
    float restScale = 1;
};

// Whether `p`, in `layer`'s coordinates, falls on `shooter` (a child of `layer`) or on its next ball.
bool onShooterOrNext(const eng::Node* layer, const eng::Node* shooter, const eng::Vec2& p,
                     const SwapSpot& spot);

} // namespace tg
