/*
 * Maps a local rectangle to four world-space vertices in the corner order addQuad() expects.
 */
#include "engine/core/RenderQueue.h"

namespace eng {

void makeQuad(Vertex out[4], const AffineTransform& world, const Rect& rect, float u0, float v0, float u1,
              float v1, const Color4B& color) {
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()},
                             {rect.getMaxX(), rect.getMaxY()}};
    // Index i matches corners[i]: i = 2 is top-left, so it takes u0 and v1.
    const float us[4] = {u0, u1, u0, u1};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = world.apply(corners[i]);
        // The colour is copied unchanged, so it must arrive premultiplied.
        out[i] = Vertex{p.x, p.y, color.r, color.g, color.b, color.a, us[i], vs[i]};
    }
}

} // namespace eng
