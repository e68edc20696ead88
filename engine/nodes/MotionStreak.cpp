/*
 * Leaves a fading ribbon behind a moving node. update() ages the recorded points, drops the
 * expired ones and records the current position once it is far enough from the last. draw() widens
 * that trail into a strip of quads whose colour fades with age. Points are appended with age 0, so
 * the list runs from oldest to newest, and both methods rely on that order.
 */
#include "engine/nodes/MotionStreak.h"

#include "engine/core/Texture.h"

namespace eng {

MotionStreak* MotionStreak::create(float fadeSeconds, float minSeg, float strokeWidth, const Color3B& color,
                                   const std::string& textureFile) {
    return create(fadeSeconds, minSeg, strokeWidth, color, TextureCache::getInstance().addImage(textureFile));
}

MotionStreak* MotionStreak::create(float fadeSeconds, float minSeg, float strokeWidth, const Color3B& color,
                                   Texture2D* texture) {
    return createNode<MotionStreak>(fadeSeconds, minSeg, strokeWidth, color, texture);
}

MotionStreak::MotionStreak(float fadeSeconds, float minSeg, float strokeWidth, const Color3B& color,
                           Texture2D* texture)
    : fade_(std::max(fadeSeconds, 1e-3f)), minSeg_(std::max(minSeg, 0.0f)), stroke_(strokeWidth),
      texture_(texture) {
    setColor(color);
}

bool MotionStreak::init() {
    scheduleUpdate();
    return true;
}

// Call this after a jump, so that no ribbon is drawn between the old place and the new one.
void MotionStreak::reset() { points_.clear(); }

void MotionStreak::update(float dt) {
    for (Point& p : points_) p.age += std::max(dt, 0.0f);
    size_t dead = 0;
    while (dead < points_.size() && points_[dead].age >= fade_) ++dead;
    points_.erase(points_.begin(), points_.begin() + dead);
    const Vec2 here = getPosition();
    // With a minimum distance of 0 a point is added on every update, even when the node stands
    // still.
    if (points_.empty() || points_.back().pos.distance(here) >= minSeg_) points_.push_back({here, 0});
}

void MotionStreak::draw(RenderQueue& queue, const AffineTransform& world) {
    // The strip is in the parent's space, the head at the node's current position.
    std::vector<Point> pts = points_;
    // A temporary head joins the ribbon to the node between recorded points; points_ itself is
    // left alone.
    if (pts.empty() || pts.back().pos != getPosition()) pts.push_back({getPosition(), 0});
    if (pts.size() < 2) return;
    // World includes the node's own transform, but the points are already in the parent's space.
    // Multiplying by the inverse takes that part out again.
    const AffineTransform toTarget = world * getNodeToParentTransform().inverse();
    const Color4B node = queue.nodeColor();
    // Each point makes two vertices, so 32767 points are the most that 16-bit indices can reach.
    const size_t n = std::min<size_t>(pts.size(), 65535 / 2);
    scratch_.resize(n * 2);
    indices_.clear();
    const float half = stroke_ / 2;
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its previous to its next neighbour, which smooths
        // bends. The two ends use themselves in place of the missing neighbour.
        const Vec2 prev = pts[i > 0 ? i - 1 : i].pos, next = pts[i + 1 < n ? i + 1 : i].pos;
        Vec2 d = (next - prev).getNormalized();
        Vec2 normal(-d.y * half, d.x * half);
        // At age 0.25 of a 1 second fade, life is 0.75. All four channels are scaled because the
        // colour is premultiplied.
        const float life = std::clamp(1 - pts[i].age / fade_, 0.0f, 1.0f);
        Color4B c(uint8_t(node.r * life), uint8_t(node.g * life), uint8_t(node.b * life),
                  uint8_t(node.a * life));
        // The texture is stretched once along the ribbon, from 0 at the oldest point to 1 at the
        // head. The check for two points above keeps the divisor from being zero.
        const float u = float(i) / float(n - 1);
        Vec2 l = toTarget.apply(pts[i].pos + normal), r = toTarget.apply(pts[i].pos - normal);
        scratch_[i * 2] = Vertex{l.x, l.y, c.r, c.g, c.b, c.a, u, 0};
        scratch_[i * 2 + 1] = Vertex{r.x, r.y, c.r, c.g, c.b, c.a, u, 1};
        if (i > 0) {
            // Joins this pair of vertices to the previous pair. For i = 1 the indices are 0, 1, 2
            // and 2, 1, 3: two triangles sharing an edge.
            const uint16_t b = uint16_t((i - 1) * 2);
            for (uint16_t k :
                 {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3)})
                indices_.push_back(k);
        }
    }
    queue.addTriangles(texture_, nullptr, BlendMode::Premultiplied, scratch_.data(), scratch_.size(),
                       indices_.data(), indices_.size());
}

void MotionStreak::inspect(NodeInspector& out) const {
    out.text("file", texture_ ? texture_->getKey() : std::string());
    out.number("points", double(points_.size()));
}

} // namespace eng
