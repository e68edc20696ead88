/*
 * Builds the shooter as a sprite with two eye children and plays its firing motion. The flash and
 * the recoil run as separate actions on separate nodes, so they overlap, and the caller's callback
 * hangs on the recoil alone.
 */
#include "games/shooter/ShooterBody.h"

#include "engine/actions/Action.h"
#include "engine/nodes/Sprite.h"
#include "games/shooter/model/ShotPath.h"

namespace tg {

namespace {
const char* const kEyePicture = "my/btn/eye.png";
// Paired by index with kEyeAt below; make() walks both with a fixed count of two.
const char* const kEyeNames[] = {"eyeL", "eyeR"};
const eng::Vec2 kEyeAt[] = {{30, 40}, {60, 40}}; // in the shooter's own coordinates
} // namespace

eng::Sprite* ShooterBody::make() {
    auto* shooter = eng::Sprite::create(kPicture);
    for (int i = 0; i < 2; ++i) {
        auto* eye = eng::Sprite::create(kEyePicture);
        eye->setPosition(kEyeAt[i]);
        shooter->addChild(eye, 1, kEyeNames[i]);
        eye->setOpacity(0); // shut until a shot goes
    }
    return shooter;
}

void ShooterBody::forEachEye(eng::Node* shooter, const std::function<void(eng::Node*)>& fn) {
    for (const char* name : kEyeNames)
        if (eng::Node* eye = shooter->getChildByName(name)) fn(eye);
}

void ShooterBody::shoot(eng::Node* shooter, float aimDegrees, std::function<void()> then) {
    forEachEye(shooter, [](eng::Node* eye) {
        eye->stopAllActions();
        // The zero-length fade shuts the eye first, so the flash starts from dark.
        eye->runAction(eng::Sequence::create(eng::FadeOut::create(0), eng::FadeIn::create(kEyeFlashSeconds),
                                             eng::FadeOut::create(kEyeFlashSeconds)));
    });
    shooter->stopAllActions();
    const ShotPoint d = shotDirection(aimDegrees);
    const eng::Vec2 s = shooter->getPosition();
    // Aim 90 gives d = (1, 0), so a shooter at (100, 50) backs off to (95, 50) and returns; `then`
    // follows after 0.1 s, while the eyes are still fading.
    const eng::Vec2 back(s.x - kRecoilDistance * d.x, s.y - kRecoilDistance * d.y);
    shooter->runAction(eng::Sequence::create(eng::MoveTo::create(kRecoilHalfSeconds, back),
                                             eng::MoveTo::create(kRecoilHalfSeconds, s),
                                             eng::CallFunc::create(std::move(then))));
}

} // namespace tg
