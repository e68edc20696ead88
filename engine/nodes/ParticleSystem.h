#pragma once
// A point emitter of textured particles, simulated in update() with the director's dt and the shared
// random generator. Particles live in world space once emitted (moving the emitter leaves them behind).
// `createFlower()` is the preset used for star bursts: a short spray of stars whirling out from the centre.

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"

namespace eng {

class Texture2D;

class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1;

    // An empty system of up to `totalParticles` (configure it with the setters).
    static ParticleSystem* create(unsigned totalParticles);
    static ParticleSystem* createFlower();
    explicit ParticleSystem(unsigned totalParticles = 100);
    bool init() override;
    const char* getTypeName() const override { return "ParticleSystem"; }
    void inspect(NodeInspector& out) const override;

    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& world) override;

    // Emitting stops after `duration` seconds (kDurationInfinity: never); live particles finish their life.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setLife(float s) { life_ = s; }
    float getLife() const { return life_; }
    void setLifeVar(float s) { lifeVar_ = s; }
    float getLifeVar() const { return lifeVar_; }
    void setSpeed(float s) { speed_ = s; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float s) { speedVar_ = s; }
    float getSpeedVar() const { return speedVar_; }
    // Particles per second.
    void setEmissionRate(float r) { emissionRate_ = r; }
    float getEmissionRate() const { return emissionRate_; }
    void setTotalParticles(unsigned n);
    unsigned getTotalParticles() const { return total_; }
    // Direction of emission in degrees (counter-clockwise from +x) and its variance.
    void setAngle(float deg) { angle_ = deg; }
    void setAngleVar(float deg) { angleVar_ = deg; }
    void setGravity(const Vec2& g) { gravity_ = g; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    void setRadialAccelVar(float a) { radialAccelVar_ = a; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    void setTangentialAccelVar(float a) { tangentialAccelVar_ = a; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    // Sizes in units; an end size below 0 keeps the start size.
    void setStartSize(float s) { startSize_ = s; }
    void setStartSizeVar(float s) { startSizeVar_ = s; }
    void setEndSize(float s) { endSize_ = s; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    void setBlendAdditive(bool on) { additive_ = on; }
    bool isBlendAdditive() const { return additive_; }

    void setTexture(Texture2D* texture) { texture_ = texture; }
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_; }

    // Stops emitting; live particles finish.
    void stopSystem();
    // Clears every particle and starts emitting again from the beginning.
    void resetSystem();
    // True while emitting or while particles are alive.
    bool isActive() const { return active_ || particleCount() > 0; }
    bool isEmitting() const { return active_; }
    size_t particleCount() const { return particles_.size(); }
    // Removes itself from its parent once inactive.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    struct Particle {
        Vec2 pos;   // world units
        Vec2 start; // world position of the emitter at birth
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0;
        float timeToLive = 0;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

private:
    void emitOne();

    unsigned total_;
    std::vector<Particle> particles_;
    std::vector<Vertex> scratch_;
    std::vector<uint16_t> indices_;
    Texture2D* texture_ = nullptr;
    float duration_ = kDurationInfinity, elapsed_ = 0, emitCounter_ = 0;
    float life_ = 1, lifeVar_ = 0, speed_ = 0, speedVar_ = 0, emissionRate_ = 10;
    float angle_ = 90, angleVar_ = 0;
    Vec2 gravity_, posVar_;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startSize_ = 16, startSizeVar_ = 0, endSize_ = -1;
    Color4F startColor_{1, 1, 1, 1}, startColorVar_{0, 0, 0, 0}, endColor_{1, 1, 1, 0},
        endColorVar_{0, 0, 0, 0};
    bool additive_ = false;
    bool active_ = true;
    bool autoRemove_ = false;
};

} // namespace eng
