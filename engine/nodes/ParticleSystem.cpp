/*
 * Emits, moves and draws a bounded set of particles. An update first turns elapsed time into
 * births through emitOne, then ages and moves the live particles, and unschedules itself once
 * emission has ended and none are left. emitOne draws the random values at birth and stores rates
 * per second, so later steps only add rate times dt. Positions stay in world space, so draw
 * cancels the node's own transform before it fills the vertex batches. resetSystem puts a finished
 * system back on the schedule.
 */
#include "engine/nodes/ParticleSystem.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Texture.h"

namespace eng {

namespace {

// Uniform in base ± variance: spread(4, 1) lies between 3 and 5. A zero variance draws no number,
// so the shared generator does not advance.
float spread(float base, float variance) {
    return variance == 0 ? base : base + variance * Random::effects().uniformReal(-1, 1);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A soft round dot, made once, for systems without a picture.
Texture2D* defaultDot() {
    const std::string key = "<particle-dot>";
    auto& cache = TextureCache::getInstance();
    if (Texture2D* t = cache.getTextureForKey(key)) return t;
    constexpr int kSize = 32;
    Image img{kSize, kSize, std::vector<uint8_t>(kSize * kSize * 4)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Pixel centres are mapped to -1..1 on both axes, so the distance from the middle
            // reaches 1 at the rim and the corners clamp to 0.
            float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
            float a = clamp01(1 - std::sqrt(dx * dx + dy * dy));
            // Squaring softens the falloff: halfway out a is 0.5, which gives 0.25 and a byte of
            // 64. The same value in all four channels is white with its alpha already multiplied
            // in, as the premultiplied blend expects.
            uint8_t v = uint8_t(std::lround(a * a * 255));
            uint8_t* p = &img.pixels[(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = p[3] = v;
        }
    return cache.addImage(key, std::move(img));
}

} // namespace

ParticleSystem* ParticleSystem::create(unsigned totalParticles) {
    return createNode<ParticleSystem>(totalParticles);
}

ParticleSystem* ParticleSystem::createFlower() {
    ParticleSystem* p = create(250);
    if (!p) return nullptr;
    // A whirl of stars: thrown out in every direction, pulled back and turned sideways so the paths
    // curl into petals, fading from warm white to nothing. Glows where stars cross (additive).
    p->setDuration(kDurationInfinity);
    p->setLife(4), p->setLifeVar(1);
    p->setSpeed(80), p->setSpeedVar(10);
    p->setAngle(90), p->setAngleVar(360);
    p->setGravity({0, 0});
    p->setRadialAccel(-60), p->setRadialAccelVar(0);
    p->setTangentialAccel(15), p->setTangentialAccelVar(0);
    p->setPosVar({0, 0});
    p->setStartSize(30), p->setStartSizeVar(10), p->setEndSize(-1);
    p->setStartColor({0.9f, 0.8f, 0.5f, 1}), p->setStartColorVar({0.1f, 0.2f, 0.5f, 0});
    p->setEndColor({0.2f, 0.1f, 0.1f, 0}), p->setEndColorVar({0, 0, 0, 0});
    // 250 particles over a mean life of 4 s is 62.5 births per second, which keeps the population
    // near the limit without long gaps.
    p->setEmissionRate(250.0f / 4);
    p->setBlendAdditive(true);
    return p;
}

ParticleSystem::ParticleSystem(unsigned totalParticles) : total_(std::max(1u, totalParticles)) {}

bool ParticleSystem::init() {
    // Only the first 1024 places are reserved, so a huge limit costs no memory until that many
    // particles live.
    particles_.reserve(std::min(total_, 1024u));
    scheduleUpdate();
    return true;
}

void ParticleSystem::setTotalParticles(unsigned n) {
    total_ = std::max(1u, n);
    // A lower limit takes effect at once by dropping the particles at the end of the list.
    if (particles_.size() > total_) particles_.resize(total_);
}

void ParticleSystem::setTexture(const std::string& file) {
    texture_ = TextureCache::getInstance().addImage(file);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
    // update() unschedules a finished system, so a restart has to schedule it again.
    scheduleUpdate();
}

void ParticleSystem::emitOne() {
    Particle p;
    p.timeToLive = std::max(0.0f, spread(life_, lifeVar_));
    // A life of zero gives no particle and would divide by zero in the rates below. The caller
    // still pays the interval for it, so its loop ends.
    if (p.timeToLive <= 0) return;
    const Vec2 origin = getNodeToWorldTransform().apply(getAnchorPointInPoints());
    // start is the emitter's anchor without the random offset; radial and tangential pull are
    // later measured from it, even if the emitter has moved on.
    p.start = origin;
    p.pos = origin + Vec2(spread(0, posVar_.x), spread(0, posVar_.y));
    auto colour = [](const Color4F& c, const Color4F& v) {
        return Color4F{clamp01(spread(c.r, v.r)), clamp01(spread(c.g, v.g)), clamp01(spread(c.b, v.b)),
                       clamp01(spread(c.a, v.a))};
    };
    Color4F start = colour(startColor_, startColorVar_), end = colour(endColor_, endColorVar_);
    p.color = start;
    // Change per second: alpha going from 1 to 0 over 4 s gives -0.25.
    p.deltaColor = {(end.r - start.r) / p.timeToLive, (end.g - start.g) / p.timeToLive,
                    (end.b - start.b) / p.timeToLive, (end.a - start.a) / p.timeToLive};
    p.size = std::max(0.0f, spread(startSize_, startSizeVar_));
    p.deltaSize = endSize_ < 0 ? 0 : (endSize_ - p.size) / p.timeToLive;
    const float angle = degreesToRadians(spread(angle_, angleVar_));
    p.dir = Vec2::forAngle(angle) * spread(speed_, speedVar_);
    p.radialAccel = spread(radialAccel_, radialAccelVar_);
    p.tangentialAccel = spread(tangentialAccel_, tangentialAccelVar_);
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    if (active_ && emissionRate_ > 0) {
        const float interval = 1.0f / emissionRate_;
        // Time is saved up only while there is room, so a full system does not release a burst
        // when places come free.
        if (particles_.size() < total_) emitCounter_ += dt;
        // The remainder carries over to the next frame: at 10 per second, a dt of 0.25 emits two
        // particles and leaves 0.05. New particles go through the loop below in this same update.
        while (particles_.size() < total_ && emitCounter_ > interval) {
            emitOne();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && elapsed_ > duration_) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap and i stays put, so the moved one is still processed
            // in this pass. List order is therefore not birth order.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec2 radial = (p.pos - p.start).getNormalized();
        // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1), scaled
        // by the acceleration.
        Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        p.dir += (radial * p.radialAccel + tangential + gravity_) * dt;
        // Uses the velocity already updated for this step.
        p.pos += p.dir * dt;
        p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                   clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        ++i;
    }
    if (isActive()) return;
    // A finished system costs nothing until it is reset (a game may keep hundreds of them).
    unscheduleUpdate();
    // Comes last because removal may end this object's life; no member is touched after it.
    if (autoRemove_ && getParent()) removeFromParent();
}

void ParticleSystem::draw(RenderQueue& queue, const AffineTransform& world) {
    if (particles_.empty()) return;
    Texture2D* texture = texture_ ? texture_ : defaultDot();
    // Particles are kept in world units; `world` may carry an extra transform in front (transitions).
    const AffineTransform toTarget = world * getNodeToWorldTransform().inverse();
    const Color4B node = queue.nodeColor();
    // Indices are 16 bits wide and a quad takes four vertices: 16383 quads use 65532 vertices, so
    // the highest index is 65531. Larger systems are split into several commands.
    constexpr size_t kMaxPerCommand = 65535 / 4;
    for (size_t first = 0; first < particles_.size(); first += kMaxPerCommand) {
        const size_t n = std::min(kMaxPerCommand, particles_.size() - first);
        scratch_.resize(n * 4);
        indices_.resize(n * 6);
        for (size_t k = 0; k < n; ++k) {
            const Particle& p = particles_[first + k];
            // The node's colour arrives premultiplied; its straight tint is colour / alpha.
            const float h = p.size / 2, a = p.color.a * node.a / 255.0f;
            // Dividing by the node's alpha undoes its premultiplication, and a brings the alpha
            // back once. A half-transparent white node (128, alpha 128) with an opaque white
            // particle gives a of about 0.5 and a channel near 128. Alpha 0 would divide by zero,
            // so tint is 0 there.
            const float tint = node.a > 0 ? 255.0f / node.a : 0;
            Color4B c(uint8_t(std::min(255.0f, p.color.r * a * node.r * tint)),
                      uint8_t(std::min(255.0f, p.color.g * a * node.g * tint)),
                      uint8_t(std::min(255.0f, p.color.b * a * node.b * tint)), uint8_t(a * 255));
            makeQuad(&scratch_[k * 4], toTarget, Rect(p.pos.x - h, p.pos.y - h, p.size, p.size), 0, 1, 1, 0,
                     c);
            // Restarts at 0 in each batch, since indices count from the start of that command's
            // vertices.
            const uint16_t b = uint16_t(k * 4);
            const uint16_t q[6] = {
                b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)};
            std::copy(q, q + 6, &indices_[k * 6]);
        }
        queue.addTriangles(texture, nullptr, additive_ ? BlendMode::Additive : BlendMode::Premultiplied,
                           scratch_.data(), scratch_.size(), indices_.data(), indices_.size());
    }
}

void ParticleSystem::inspect(NodeInspector& out) const {
    out.boolean("active", isActive());
    out.boolean("emitting", active_);
    out.number("particles", double(particles_.size()));
    out.number("duration", duration_);
}

} // namespace eng
