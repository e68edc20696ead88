/*
 * Turns a frame size and a requested design size into scale factors, a visible area and its
 * origin, and maps frame pixels back to design units. Both setters lead to updateDesignResolution,
 * which stores the results that the getters and frameToView read. Until a design size is set, the
 * frame itself serves as the visible area.
 */
#include "engine/core/GLView.h"

#include <algorithm>
#include <cmath>

namespace eng {

void GLView::setFrameSize(const Size& s) {
    frame_ = s;
    if (design_.width > 0 && design_.height > 0) updateDesignResolution();
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    if (w <= 0 || h <= 0) return;
    design_ = {w, h};
    requested_ = design_;
    policy_ = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    // Starts from the requested size, not from design_, which a fixed policy may have grown;
    // otherwise that growth would carry over into the next resize.
    const Size d = requested_;
    if (frame_.width <= 0 || frame_.height <= 0) return;
    float sx = frame_.width / d.width, sy = frame_.height / d.height;
    // The grown side is rounded up to a whole unit; the small epsilon keeps exact ratios exact.
    auto grow = [](float v) { return std::ceil(v - 1e-3f); };
    design_ = d;
    origin_ = {0, 0};
    switch (policy_) {
    case ResolutionPolicy::ExactFit:
        scaleX_ = sx, scaleY_ = sy;
        visible_ = d;
        break;
    case ResolutionPolicy::NoBorder: {
        float s = std::max(sx, sy);
        scaleX_ = scaleY_ = s;
        // A 720x1280 design in a 450x900 frame takes s = 0.703125, so 640x1280 is visible and
        // origin_ is (40, 0).
        visible_ = {frame_.width / s, frame_.height / s};
        origin_ = {(d.width - visible_.width) / 2, (d.height - visible_.height) / 2};
        break;
    }
    case ResolutionPolicy::ShowAll: {
        float s = std::min(sx, sy);
        scaleX_ = scaleY_ = s;
        visible_ = d;
        break;
    }
    case ResolutionPolicy::FixedWidth:
        // The same sizes give sx = 0.625 and a height of 900 / 0.625 = 1440.
        design_ = {d.width, grow(frame_.height / sx)};
        scaleX_ = scaleY_ = sx;
        visible_ = design_;
        break;
    case ResolutionPolicy::FixedHeight:
        design_ = {grow(frame_.width / sy), d.height};
        scaleX_ = scaleY_ = sy;
        visible_ = design_;
        break;
    }
}

Size GLView::getVisibleSize() const { return design_.width > 0 ? visible_ : frame_; }
Vec2 GLView::getVisibleOrigin() const { return origin_; }

Vec2 GLView::frameToView(const Vec2& p) const {
    if (design_.width <= 0) return {p.x, frame_.height - p.y};
    // The visible area is centred in the frame (ShowAll may leave bars).
    float usedW = visible_.width * scaleX_, usedH = visible_.height * scaleY_;
    float left = (frame_.width - usedW) / 2, top = (frame_.height - usedH) / 2;
    // Under ShowAll those sizes leave bars of 50 pixels, so frame pixel (0, 50) maps to (0, 1280).
    return {(p.x - left) / scaleX_, visible_.height - (p.y - top) / scaleY_};
}

} // namespace eng
