#pragma once
// What nodes hand to the renderer while the tree is walked: textured triangles in world (design) units.
// A node's draw() appends its own geometry; the renderer takes care of order, clipping, batching and
// the GPU. Colours are premultiplied by alpha.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Geometry.h"

namespace eng {

class Texture2D;
class GLProgram;

enum class BlendMode {
    Premultiplied, // ONE, ONE_MINUS_SRC_ALPHA: every texture and colour we draw is premultiplied
    Additive,      // ONE, ONE: glowing particles
    Opaque,        // no blending: the source replaces what is there
};

struct Vertex {
    float x = 0, y = 0;                         // world units on input, clip space once submitted
    uint8_t r = 255, g = 255, b = 255, a = 255; // premultiplied
    float u = 0, v = 0;                         // v = 0 at the picture's top row
};

class RenderQueue {
public:
    virtual ~RenderQueue() = default;
    // Four corners in the order bottom-left, bottom-right, top-left, top-right. A null texture draws the
    // colour alone; a null program means the standard one.
    virtual void addQuad(Texture2D* texture, const GLProgram* program, BlendMode blend,
                         const Vertex quad[4]) = 0;
    // Indexed triangles (indices refer to `vertices`).
    virtual void addTriangles(Texture2D* texture, const GLProgram* program, BlendMode blend,
                              const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                              size_t indexCount) = 0;
    // Frame pixels per world unit (text is rasterised at this scale to stay crisp).
    virtual float pixelsPerUnit() const = 0;
    // Displayed colour of the node being drawn (cascades applied), premultiplied, as a 4-byte colour.
    virtual Color4B nodeColor() const = 0;
};

// Premultiplies a straight colour.
inline Color4B premultiply(const Color4B& c) {
    return {uint8_t(c.r * c.a / 255), uint8_t(c.g * c.a / 255), uint8_t(c.b * c.a / 255), c.a};
}

// Fills a quad for `rect` (local units) mapped through `world`, with texture coordinates u0..u1, v0..v1
// (v0 at the bottom edge) and one colour.
void makeQuad(Vertex out[4], const AffineTransform& world, const Rect& rect, float u0, float v0, float u1,
              float v1, const Color4B& color);

} // namespace eng
