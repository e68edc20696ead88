#include <GLES2/gl2.h>

#include "engine/render/RendererImpl.h"

namespace eng {

using rendering::GpuTexture;

bool Renderer::noteScreen(bool inPlace) {
    // Changing between the two ways leaves the new place without the last picture.
    // Another way of keeping the picture, or another target, holds no last picture to build on.
    const bool same = inPlace == drewInPlace_ && targetFbo_ == lastScreenFbo_ && targetW_ == lastScreenW_ &&
                      targetH_ == lastScreenH_ && targetX_ == lastScreenX_ && targetY_ == lastScreenY_;
    drewInPlace_ = inPlace;
    lastScreenFbo_ = targetFbo_, lastScreenW_ = targetW_, lastScreenH_ = targetH_;
    lastScreenX_ = targetX_, lastScreenY_ = targetY_;
    return same;
}

bool Renderer::remakeCanvas(int w, int h) {
    canvas_.reset();
    auto made = std::make_unique<RenderTexture>(w, h);
    if (!made->isValid()) return false;
    // Shown pixel for pixel.
    auto* gpu = static_cast<GpuTexture*>(made->getTexture()->gpu.get());
    glBindTexture(GL_TEXTURE_2D, gpu->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    canvas_ = std::move(made);
    return true;
}

bool Renderer::drawChangedFrame(bool partial, bool known) {
    const unsigned screenFbo = targetFbo_;
    const int w = targetW_, h = targetH_, x = targetX_, y = targetY_;
    const bool inPlace = targetKeepsPixels_ && targetKeepsPixels_();
    if (!noteScreen(inPlace)) partial = false;
    if (inPlace) {
        canvas_.reset();
    } else if (!canvas_ || canvas_->generation_ != rendering::g_liveGeneration || canvas_->width_ != w ||
               canvas_->height_ != h) {
        if (!remakeCanvas(w, h)) return false;
        partial = false;
    }
    std::vector<DamageRect> rects;
    if (partial)
        partial = rendering::damagedRects(impl_->lastDrawn, impl_->nowDrawn, w, h, damageCost_, rects);
    if (inPlace)
        bindTarget(screenFbo, w, h, x, y);
    else
        bindTarget(canvas_->fbo_, w, h);
    if (partial) {
        // What a swap may present alone: only what changed the default framebuffer itself.
        if (inPlace)
            for (const DamageRect& r : rects)
                shownDamage_.push_back({r.x0 + x, r.y0 + y, r.x1 + x, r.y1 + y});
        // Scissors count from the framebuffer's corner, the target may sit inside it.
        redrawDamage(rects, inPlace ? x : 0, inPlace ? y : 0);
    } else {
        stats_.redrawnPixels = uint64_t(w) * uint64_t(h);
        clear({0, 0, 0, 1});
        impl_->submit(stats_);
    }
    if (known)
        impl_->lastDrawn.swap(impl_->nowDrawn);
    else
        impl_->lastDrawn.clear();
    if (!inPlace) showCanvas(screenFbo, w, h, x, y);
    return true;
}

void Renderer::redrawDamage(const std::vector<DamageRect>& rects, int scissorX, int scissorY) {
    const int w = targetW_, h = targetH_;
    stats_.redrawnPixels = 0;
    stats_.damageRects = unsigned(rects.size());
    for (const DamageRect& r : rects) stats_.redrawnPixels += uint64_t(r.area());
    const bool anything = impl_->prepare(stats_);
    glEnable(GL_SCISSOR_TEST);
    for (const DamageRect& r : rects) {
        glScissor(r.x0 + scissorX, r.y0 + scissorY, r.x1 - r.x0, r.y1 - r.y0);
        clear({0, 0, 0, 1});
        if (!anything) continue;
        const rendering::Bounds only{float(r.x0) / w * 2 - 1, float(r.y0) / h * 2 - 1,
                                     float(r.x1) / w * 2 - 1, float(r.y1) / h * 2 - 1};
        impl_->drawBatches(stats_, &only);
    }
    glDisable(GL_SCISSOR_TEST);
    if (anything) impl_->finish();
}

void Renderer::showCanvas(unsigned screenFbo, int w, int h, int x, int y) {
    // The canvas keeps the picture between frames (a swapped-out back buffer need not): show it whole.
    bindTarget(screenFbo, w, h, x, y);
    if (viewportW_ > 0) clear({0, 0, 0, 1}); // the bars around the frame
    impl_->setProjection(w, h);
    impl_->beginGather(1);
    Vertex quad[4];
    makeQuad(quad, AffineTransform::identity(), getTargetWorldRect(), 0, 1, 1, 0,
             Color4B(255, 255, 255, 255));
    impl_->addQuad(canvas_->getTexture(), nullptr, BlendMode::Opaque, quad);
    impl_->submit(stats_);
}

} // namespace eng
