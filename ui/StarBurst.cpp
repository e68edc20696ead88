/*
 * Sets up short star sprays and reuses finished ones. The pool restarts the first inactive burst
 * and creates another only when all are busy, so it grows to the largest number running at once
 * and does not shrink.
 */
#include "ui/StarBurst.h"

#include "engine/nodes/ParticleSystem.h"

namespace tg {

namespace {
constexpr const char* kStarsPicture = "my/btn/stars.png";
constexpr float kBurstSeconds = 0.3f;
constexpr float kStarLifeSeconds = 0.3f;
constexpr float kStarSpeed = 100;
// Over a 0.3 s burst this gives about 30 stars.
constexpr float kStarsPerSecond = 100;
} // namespace

eng::ParticleSystem* makeStarBurst(eng::Node* parent, const eng::Vec2& at, int zOrder) {
    auto* burst = eng::ParticleSystem::createFlower();
    burst->setTexture(kStarsPicture);
    burst->setLife(kStarLifeSeconds);
    burst->setLifeVar(0);
    burst->setDuration(kBurstSeconds);
    burst->setSpeed(kStarSpeed);
    burst->setSpeedVar(0);
    burst->setEmissionRate(kStarsPerSecond);
    burst->setPosition(at);
    // Stopped here so that nothing sprays until resetSystem.
    burst->stopSystem();
    parent->addChild(burst, zOrder);
    return burst;
}

eng::ParticleSystem* StarBurstPool::burstAt(const eng::Vec2& at) {
    for (eng::ParticleSystem* burst : pool_)
        if (!burst->isActive()) {
            burst->setPosition(at);
            burst->resetSystem();
            return burst;
        }
    eng::ParticleSystem* burst = makeStarBurst(parent_, at, zOrder_);
    burst->resetSystem();
    pool_.push_back(burst);
    return burst;
}

} // namespace tg
