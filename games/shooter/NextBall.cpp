/*
 * Turns an offset fixed on the screen into a position and rotation inside the turning shooter, so
 * that a child stays put while its parent rotates.
 */
#include "games/shooter/NextBall.h"

#include "engine/core/Node.h"
#include "games/shooter/model/ShotPath.h"

namespace tg {

eng::Vec2 nextBallPlace(const eng::Node* shooter, eng::Vec2 beside, float aim) {
    const eng::Size ss = shooter ? shooter->getContentSize() : eng::Size();
    // At aim 90 an offset of (60, 0) becomes (0, 60): the shooter's own up then points right on
    // the screen.
    const ShotPoint o = launchPoint({}, {beside.x, beside.y}, -aim);
    return {ss.width / 2 + o.x, ss.height / 2 + o.y};
}

void placeNextBall(const eng::Node* shooter, eng::Node* ball, eng::Vec2 beside, float aim) {
    const eng::Vec2 at = nextBallPlace(shooter, beside, aim);
    if (ball->getPosition() != at) ball->setPosition(at);
    if (ball->getRotation() != -aim) ball->setRotation(-aim);
}

void keepNextBallBeside(eng::Node* shooter, const char* name, bool busy, eng::Vec2 beside, float aim) {
    if (busy || !shooter) return;
    if (eng::Node* next = shooter->getChildByName(name)) placeNextBall(shooter, next, beside, aim);
}

} // namespace tg
