/*
 * Reads the current render target back into memory as rows from the top down with straight alpha.
 * The overload for a texture binds its framebuffer, calls the first one and then binds the
 * previous target again.
 */
#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/render/Renderer.h"

namespace eng {

std::vector<uint8_t> Renderer::readPixels(int* width, int* height) const {
    const int w = std::max(0, targetW_), h = std::max(0, targetH_);
    if (width) *width = w;
    if (height) *height = h;
    std::vector<uint8_t> raw(size_t(w) * h * 4), out(raw.size());
    if (raw.empty()) return out;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(targetX_, targetY_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL's rows run from the bottom and hold premultiplied colour.
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = raw.data() + size_t(h - 1 - y) * row;
        uint8_t* dst = out.data() + size_t(y) * row;
        for (int x = 0; x < w; ++x, src += 4, dst += 4) {
            const uint8_t a = src[3];
            // Undoes the premultiplication, rounded to nearest: colour 64 at alpha 128 gives
            // (16320 + 64) / 128 = 128. Alpha 0 would divide by zero and gives black.
            for (int k = 0; k < 3; ++k) dst[k] = a ? uint8_t(std::min(255, (src[k] * 255 + a / 2) / a)) : 0;
            dst[3] = a;
        }
    }
    return out;
}

std::vector<uint8_t> Renderer::readPixels(const RenderTexture& rt, int* width, int* height) {
    if (!rt.isValid()) {
        if (width) *width = 0;
        if (height) *height = 0;
        return {};
    }
    // The other overload reads these members, so they are saved before bindTarget changes them.
    const unsigned fbo = targetFbo_;
    const int w = targetW_, h = targetH_, x = targetX_, y = targetY_;
    bindTarget(rt.fbo_, rt.width_, rt.height_);
    std::vector<uint8_t> out = readPixels(width, height);
    bindTarget(fbo, w, h, x, y);
    return out;
}

} // namespace eng
