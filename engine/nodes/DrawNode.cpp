/*
 * Turns each shape into coloured triangles in the node's space and keeps them in one growing list
 * until clear(). Outlines are built from addThickLine() quads and filled shapes from triangle
 * fans, both ending in addTriangle(). The draw calls only append, so later shapes come after
 * earlier ones in the list. draw() then copies the list in chunks, applying the world transform
 * and node colour to the copies, so the stored triangles can be reused every frame.
 */
#include "engine/nodes/DrawNode.h"

#include <cmath>

namespace eng {

namespace {

Vertex vertexAt(const Vec2& p, const Color4F& c) {
    // Clamping comes after the multiplication by alpha. Red 1 with alpha 0.5 gives 127.5, which
    // rounds to 128, so the vertex holds (128, 0, 0, 128).
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    // Stored premultiplied so drawing only has to apply the node's colour.
    return Vertex{p.x, p.y, byte(c.r * c.a), byte(c.g * c.a), byte(c.b * c.a), byte(c.a), 0.5f, 0.5f};
}

constexpr unsigned kRoundCapSegments = 8;

} // namespace

DrawNode* DrawNode::create() { return createNode<DrawNode>(); }

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    vertices_.push_back(vertexAt(a, color));
    vertices_.push_back(vertexAt(b, color));
    vertices_.push_back(vertexAt(c, color));
}

void DrawNode::addThickLine(const Vec2& a, const Vec2& b, float halfWidth, const Color4F& color) {
    Vec2 d = (b - a).getNormalized();
    // A line of zero length has no direction to widen, so it adds nothing.
    if (d == Vec2()) return;
    // The normal is the direction turned a quarter left and scaled. From (0,0) to (10,0) with half
    // width 1 it is (0,1), giving corners (0,1), (0,-1), (10,1) and (10,-1), split into two
    // triangles.
    Vec2 n(-d.y * halfWidth, d.x * halfWidth);
    addTriangle(a + n, a - n, b + n, color);
    addTriangle(b + n, a - n, b - n, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    ++primitives_;
    if (radius <= 0) return;
    addThickLine(from, to, radius, color);
    // Round caps: a half disc at each end.
    Vec2 d = (to - from).getNormalized();
    // When both ends coincide any direction will do: the two half discs then form a full dot.
    if (d == Vec2()) d = Vec2(1, 0);
    const float base = d.getAngle();
    for (int end = 0; end < 2; ++end) {
        const Vec2 c = end ? to : from;
        // Each cap sweeps half a turn from here, on the side facing away from the other end. For a
        // segment pointing right, the start cap runs from 90 to 270 degrees and the end cap from
        // -90 to 90.
        const float start = base + (end ? -kPi / 2 : kPi / 2);
        for (unsigned i = 0; i < kRoundCapSegments; ++i) {
            float a0 = start + kPi * i / kRoundCapSegments, a1 = start + kPi * (i + 1) / kRoundCapSegments;
            addTriangle(c, c + Vec2::forAngle(a0) * radius, c + Vec2::forAngle(a1) * radius, color);
        }
    }
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    ++primitives_;
    addThickLine(origin, destination, std::max(lineWidth_, 0.0f) / 2, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color) {
    ++primitives_;
    if (segments < 2 || radius <= 0) return;
    const float half = std::max(lineWidth_, 0.0f) / 2;
    auto point = [&](unsigned i) {
        float a = angle + 2 * kPi * i / segments;
        return Vec2(center.x + std::cos(a) * radius * scaleX, center.y + std::sin(a) * radius * scaleY);
    };
    // The last side ends at point(segments), a full turn past the start, which closes the outline.
    // With 4 segments, angle 0 and radius 10 the corners are (10,0), (0,10), (-10,0) and (0,-10).
    for (unsigned i = 0; i < segments; ++i) addThickLine(point(i), point(i + 1), half, color);
    if (drawLineToCenter) addThickLine(point(0), center, half, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    ++primitives_;
    const float half = std::max(lineWidth_, 0.0f) / 2;
    Vec2 p[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    for (int i = 0; i < 4; ++i) addThickLine(p[i], p[(i + 1) % 4], half, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    Vec2 p[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawSolidPoly(p, 4, color);
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned count, const Color4F& fill, float borderWidth,
                             const Color4F& border) {
    ++primitives_;
    if (!points || count < 3) return;
    // A fan around the first point, which is why the polygon must be convex. Five points give the
    // triangles 0-1-2, 0-2-3 and 0-3-4.
    for (unsigned i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], fill);
    // The border is centred on the edges, half inside and half outside, and is added after the
    // fill so that it lies on top.
    if (borderWidth > 0)
        for (unsigned i = 0; i < count; ++i)
            addThickLine(points[i], points[(i + 1) % count], borderWidth / 2, border);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    ++primitives_;
    if (radius <= 0) return;
    constexpr unsigned kSegments = 24;
    for (unsigned i = 0; i < kSegments; ++i)
        addTriangle(position, position + Vec2::forAngle(2 * kPi * i / kSegments) * radius,
                    position + Vec2::forAngle(2 * kPi * (i + 1) / kSegments) * radius, color);
}

void DrawNode::clear() {
    vertices_.clear();
    primitives_ = 0;
}

void DrawNode::draw(RenderQueue& queue, const AffineTransform& world) {
    if (vertices_.empty()) return;
    const Color4B node = queue.nodeColor();
    // One command per chunk that fits 16-bit indices.
    constexpr size_t kChunk = 65535 / 3 * 3;
    // The chunk size is a multiple of 3, so no triangle is split between two commands. The largest
    // index is 65534.
    for (size_t first = 0; first < vertices_.size(); first += kChunk) {
        const size_t n = std::min(kChunk, vertices_.size() - first);
        scratch_.resize(n);
        indices_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            Vertex v = vertices_[first + i];
            Vec2 p = world.apply({v.x, v.y});
            v.x = p.x, v.y = p.y;
            v.r = uint8_t(v.r * node.r / 255), v.g = uint8_t(v.g * node.g / 255);
            v.b = uint8_t(v.b * node.b / 255), v.a = uint8_t(v.a * node.a / 255);
            scratch_[i] = v;
            indices_[i] = uint16_t(i);
        }
        queue.addTriangles(nullptr, nullptr, BlendMode::Premultiplied, scratch_.data(), n, indices_.data(),
                           n);
    }
}

// Primitives count draw calls, even those that added no triangles because of a zero radius or too
// few points.
void DrawNode::inspect(NodeInspector& out) const {
    out.number("primitives", primitives_);
    out.number("triangles", double(vertices_.size() / 3));
}

} // namespace eng
