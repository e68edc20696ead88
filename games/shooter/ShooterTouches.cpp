/*
 * Routes a finger's touch into the game's hooks and keeps the aim guide's held flag in step. The
 * hooks are asked afresh at each stage, since play can stop or a swap begin between press and
 * release.
 */
#include "games/shooter/ShooterTouches.h"

#include "engine/core/Node.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "games/shooter/AimGuide.h"

namespace tg {

bool ShooterTouches::began(const eng::Vec2& p) {
    if (!hooks_.playing()) return false;
    const bool aiming = !hooks_.onShooter(p);
    if (aiming) hooks_.aimAt(p);
    // aimAt() may have turned the shooter, so the second onShooter() call can answer differently
    // from the first.
    guide_.setHeld(rules_.holdOnlyIfOffAfterTurn ? aiming && !hooks_.onShooter(p) : aiming);
    return true;
}

void ShooterTouches::moved(const eng::Vec2& p) {
    if (hooks_.playing()) hooks_.aimAt(p);
}

void ShooterTouches::ended(const eng::Vec2& p) {
    // Comes before the early return, so the guide is let go even when the release does nothing
    // else.
    guide_.setHeld(false);
    if (!hooks_.playing() || hooks_.busy()) return;
    if (hooks_.onShooter(p))
        hooks_.swap();
    else
        hooks_.fire(p);
}

void ShooterTouches::cancelled() { guide_.setHeld(false); }

std::unique_ptr<eng::EventListenerTouchOneByOne> ShooterTouches::listener(eng::Node* layer) {
    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this, layer](eng::Touch* t, eng::Event*) {
        // began() stands first so that it runs whatever claimAll says.
        return began(layer->convertTouchToNodeSpace(t)) || rules_.claimAll;
    };
    touches->onTouchMoved = [this, layer](eng::Touch* t, eng::Event*) {
        moved(layer->convertTouchToNodeSpace(t));
    };
    touches->onTouchEnded = [this, layer](eng::Touch* t, eng::Event*) {
        ended(layer->convertTouchToNodeSpace(t));
    };
    touches->onTouchCancelled = [this](eng::Touch*, eng::Event*) { cancelled(); };
    return touches;
}

} // namespace tg
