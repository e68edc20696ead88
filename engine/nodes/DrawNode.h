#pragma once
// Vector drawing: segments with a width, circles, rectangles, polygons and dots, kept until clear().
// Coordinates are in the node's space.

#include <cstdint>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();
    const char* getTypeName() const override { return "DrawNode"; }
    void inspect(NodeInspector& out) const override;

    // A segment with round ends; `radius` is half its width.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A line of the current line width (setLineWidth, default 1).
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void setLineWidth(float width) { lineWidth_ = width; }
    float getLineWidth() const { return lineWidth_; }
    // Outline of a circle (an n-gon of `segments` sides, starting at `angle` radians), optionally with the
    // line from the start point to the centre; scaled by scaleX/scaleY around the centre.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    float scaleX, float scaleY, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color) {
        drawCircle(center, radius, angle, segments, drawLineToCenter, 1, 1, color);
    }
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // A convex polygon filled, with an optional border of `borderWidth`.
    void drawSolidPoly(const Vec2* points, unsigned count, const Color4F& fill, float borderWidth = 0,
                       const Color4F& border = {});
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void clear();

    // Triangles so far (local space); for the renderer and tests.
    const std::vector<Vertex>& getVertices() const { return vertices_; }
    void draw(RenderQueue& queue, const AffineTransform& world) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void addThickLine(const Vec2& a, const Vec2& b, float halfWidth, const Color4F& color);

    std::vector<Vertex> vertices_; // triangle list, straight colours
    std::vector<Vertex> scratch_;
    std::vector<uint16_t> indices_;
    float lineWidth_ = 1;
    unsigned primitives_ = 0;
};

} // namespace eng
