/*
 * Moves the balls between their places by chained actions: shrink, jump while tiny, grow to the
 * scale of the new role. The next ball's place is worked out afresh from the current aim at each
 * call, so nothing here stores it.
 */
#include "games/shooter/ShooterBalls.h"

#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Node.h"
#include "games/shooter/NextBall.h"

namespace tg {

namespace {

void putLoaded(eng::Node* shooter, eng::Node* ball, eng::Vec2 loadedAt) {
    ball->setPosition(loadedAt);
    ball->setRotation(0);
    shooter->reorderChild(ball, ShooterBalls::kFrontZ);
}

} // namespace

eng::Vec2 ShooterBalls::nextPlace(const eng::Node* shooter) const {
    return nextBallPlace(shooter, nextBeside, aim());
}

void ShooterBalls::placeNext(const eng::Node* shooter, eng::Node* ball) const {
    placeNextBall(shooter, ball, nextBeside, aim());
}

void ShooterBalls::keepNext(eng::Node* shooter, bool busy) const {
    keepNextBallBeside(shooter, kNextName, busy, nextBeside, aim());
}

void ShooterBalls::swap(eng::Node* shooter, eng::Node* loaded, eng::Node* next, eng::Vec2 loadedAt,
                        std::function<void()> done) const {
    // The roles change hands before either ball moves, so a lookup by name during the swap already
    // finds the new next ball.
    loaded->setName(kNextName);
    next->setName(loadedName);
    eng::AnimationGroup group(std::move(done));
    auto change = [&](eng::Node* ball, std::function<void()> jump, float scale) {
        group.run(ball, eng::Sequence::create(eng::ScaleTo::create(halfSeconds, kShrunkScale),
                                              eng::CallFunc::create(std::move(jump)),
                                              eng::ScaleTo::create(halfSeconds, scale)));
    };
    // The aim is read when the jump runs, halfSeconds in, so the ball lands right even if the
    // shooter has turned since. The callback keeps `this`, so this object must outlive the swap.
    change(
        loaded,
        [this, shooter, loaded] {
            placeNext(shooter, loaded);
            shooter->reorderChild(loaded, kBackZ);
        },
        nextScale);
    change(
        next, [shooter, next, loadedAt] { putLoaded(shooter, next, loadedAt); }, loadedScale);
}

void ShooterBalls::reload(eng::Node* shooter, eng::Node* next, eng::Vec2 loadedAt,
                          std::function<void()> done) const {
    // Unlike swap(), this changes no names and its callbacks keep no pointer to this object.
    next->runAction(eng::Sequence::create(
        eng::ScaleTo::create(halfSeconds, kShrunkScale),
        eng::CallFunc::create([shooter, next, loadedAt] { putLoaded(shooter, next, loadedAt); }),
        eng::ScaleTo::create(halfSeconds, loadedScale), eng::CallFunc::create(std::move(done))));
}

} // namespace tg
