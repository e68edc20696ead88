#pragma once
// The next bubble or marble waits beside the shooter ("next_ball"), whole and upright on the screen while
// the shooter turns: it is a child of the shooter, placed in the shooter's own axes and turned back by the
// aim.

#include "engine/core/Geometry.h"

namespace eng {
class Node;
}

namespace tg {

// Where the next ball sits in `shooter`'s axes: `beside` (an offset from the shooter's centre as the screen
// shows it) turned back by the shooter's `aim` in degrees.
eng::Vec2 nextBallPlace(const eng::Node* shooter, eng::Vec2 beside, float aim);
// Puts `ball`, a child of `shooter`, at that place, upright.
void placeNextBall(const eng::Node* shooter, eng::Node* ball, eng::Vec2 beside, float aim);
// Keeps the shooter's child named `name` there while the shooter turns; while a swap or a reload is under
// way (`busy`) the ball is placed when it arrives.
void keepNextBallBeside(eng::Node* shooter, const char* name, bool busy, eng::Vec2 beside, float aim);

} // namespace tg
