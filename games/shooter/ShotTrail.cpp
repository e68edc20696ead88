/*
 * Creates colour-cycling streaks and moves them after their shots through a table of plain
 * pointers. The table owns neither node: a shot has to be taken out with remove() before it is
 * destroyed, because follow() reads every entry.
 */
#include "games/shooter/ShotTrail.h"

#include "engine/actions/Action.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"

namespace tg {

namespace {
const eng::Color3B kTints[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {0, 255, 255},
                               {255, 255, 0}, {255, 0, 255}, {255, 255, 255}};
} // namespace

eng::MotionStreak* ShotTrails::make(eng::Node* layer, const eng::Vec2& pos, int zOrder) {
    auto* trail = eng::MotionStreak::create(kFadeSeconds, kMinSegment, kStroke, {255, 255, 255}, kPicture);
    trail->setPosition(pos);
    layer->addChild(trail, zOrder);
    const auto& t = kTints;
    // One round of the seven tints takes 7 x 0.2 = 1.4 s.
    trail->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::TintTo::create(kTintSeconds, t[0].r, t[0].g, t[0].b),
                              eng::TintTo::create(kTintSeconds, t[1].r, t[1].g, t[1].b),
                              eng::TintTo::create(kTintSeconds, t[2].r, t[2].g, t[2].b),
                              eng::TintTo::create(kTintSeconds, t[3].r, t[3].g, t[3].b),
                              eng::TintTo::create(kTintSeconds, t[4].r, t[4].g, t[4].b),
                              eng::TintTo::create(kTintSeconds, t[5].r, t[5].g, t[5].b),
                              eng::TintTo::create(kTintSeconds, t[6].r, t[6].g, t[6].b))));
    return trail;
}

void ShotTrails::follow() const {
    // The position is copied unconverted, so shot and trail need parents with the same
    // coordinates.
    for (const auto& [shot, trail] : table_) trail->setPosition(shot->getPosition());
}

void ShotTrails::remove(const eng::Node* shot) {
    // The table's std::less<> lets a const Node pointer be looked up among Sprite keys without a
    // cast.
    auto it = table_.find(shot);
    if (it == table_.end()) return;
    it->second->removeFromParent();
    table_.erase(it);
}

} // namespace tg
