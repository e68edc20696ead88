/*
 * Controls where drawing goes: it makes offscreen textures with their framebuffers, binds a
 * framebuffer with its viewport, and renders trees into textures. bindTarget sets the GL state and
 * the renderer's target members together, and later drawing takes its projection size from those
 * members. renderToTexture saves them, draws into the offscreen target and binds the old one
 * again. Work that needs a target first calls ensureTarget, which falls back to the default one
 * while no size is set.
 */
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GLView.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/render/GlTexture.h"
#include "engine/render/RendererImpl.h"

namespace eng {

using rendering::GpuTexture;

namespace {

// A stencil buffer attached to the bound framebuffer (packed with depth where the context offers it).
GLuint attachStencil(int width, int height) {
    GLuint stencil = 0;
    glGenRenderbuffers(1, &stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil);
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    bool packed = ext && std::strstr(ext, "GL_OES_packed_depth_stencil");
    if (packed) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        // One renderbuffer serves as both attachments, since its format holds depth and stencil
        // together.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    // The caller owns the renderbuffer and has to delete it.
    return stencil;
}

} // namespace

RenderTexture::RenderTexture(int widthPixels, int heightPixels)
    : width_(std::max(1, widthPixels)), height_(std::max(1, heightPixels)) {
    // Made before anything can fail, so getTexture returns a texture even when isValid is false.
    texture_ = std::make_unique<Texture2D>("<render-texture>", Image{width_, height_, {}});
    if (!rendering::g_liveGeneration) {
        ENG_LOGE("render", "a render texture needs a renderer and its GL context");
        return;
    }
    // 0 means that no renderer is alive; past this point the number ties the GL names to their
    // context.
    generation_ = rendering::g_liveGeneration;
    auto* h = new GpuTexture;
    h->generation = generation_;
    h->renderTarget = true;
    h->id = createRenderTargetTexture(width_, height_);
    // The handle is a shared_ptr to void, which could not delete a GpuTexture by itself, so the
    // deleter is passed along.
    texture_->gpu = std::shared_ptr<void>(h, rendering::deleteGpuTexture);

    // The previous framebuffer is bound again below, so making a target in the middle of a frame
    // does not redirect what is drawn next.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, h->id, 0);
    stencil_ = attachStencil(width_, height_);
    // The check applies to the bound framebuffer, so it has to come before the old one is
    // restored.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        ENG_LOGE("render", "offscreen target %dx%d is incomplete (0x%x)", width_, height_, unsigned(status));
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &stencil_);
        // Zero makes isValid false and keeps the destructor from deleting the names a second time.
        fbo_ = stencil_ = 0;
    }
}

RenderTexture::~RenderTexture() {
    // GL names mean something only in the context that made them. After a change of renderer the
    // same numbers could belong to other objects, so they are left alone.
    if (generation_ && generation_ == rendering::g_liveGeneration) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    }
}

// A negative size becomes 0, which makes bindDefaultTarget use the view's frame size.
void Renderer::setDrawableSize(int w, int h) { drawableW_ = std::max(0, w), drawableH_ = std::max(0, h); }

void Renderer::setFrameViewport(int x, int y, int w, int h) {
    // A rectangle without area is stored as all zeros, so a stray corner is not kept.
    if (w <= 0 || h <= 0) x = y = w = h = 0;
    viewportX_ = x, viewportY_ = y, viewportW_ = w, viewportH_ = h;
}

void Renderer::bindTarget(unsigned fbo, int w, int h, int x, int y) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(x, y, w, h);
    targetFbo_ = fbo;
    targetW_ = w, targetH_ = h;
    targetX_ = x, targetY_ = y;
}

void Renderer::clear(const Color4F& c) {
    ensureTarget();
    // glClear obeys the write masks, so masks left by earlier drawing would keep parts of the old
    // picture or stencil.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    // Premultiplied like the drawn colours: white at alpha 0.5 clears to 0.5 in all four channels.
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    glClearStencil(0);
    // Depth is never tested, but clearing it with the stencil lets a packed depth-stencil buffer be
    // cleared whole instead of read and written back.
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::bindDefaultTarget() {
    int w = drawableW_, h = drawableH_;
    if (w <= 0 || h <= 0) {
        GLView* view = Director::getInstance()->getOpenGLView();
        Size frame = view ? view->getFrameSize() : Size(0, 0);
        w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
    }
    GLint fbo = 0;
    // The framebuffer bound at this moment is taken as the default one, because a platform may
    // draw to one whose name is not 0. An offscreen target must therefore not be bound when this
    // runs.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    if (viewportW_ > 0 && viewportH_ > 0)
        bindTarget(GLuint(fbo), viewportW_, viewportH_, viewportX_, viewportY_);
    else
        bindTarget(GLuint(fbo), std::max(1, w), std::max(1, h));
}

void Renderer::ensureTarget() {
    if (targetW_ <= 0 || targetH_ <= 0) bindDefaultTarget();
}

void Renderer::renderToTexture(Node* root, RenderTexture& target, const Color4F& clearColor,
                               const AffineTransform& extra) {
    if (!ready_ || !target.isValid()) return;
    ensureTarget();
    // Copied before bindTarget overwrites the members; the corner matters too, as the frame may
    // sit inside a larger window.
    const unsigned fbo = targetFbo_;
    const int w = targetW_, h = targetH_, x = targetX_, y = targetY_;
    bindTarget(target.fbo_, target.width_, target.height_);
    clear(clearColor);
    drawNode(root, extra);
    bindTarget(fbo, w, h, x, y);
}

std::unique_ptr<RenderTexture> Renderer::renderSceneToTexture(Scene* scene, const Color4F& clearColor) {
    ensureTarget();
    int w = targetW_ > 0 ? targetW_ : drawableW_, h = targetH_ > 0 ? targetH_ : drawableH_;
    if (w <= 0 || h <= 0) {
        GLView* view = Director::getInstance()->getOpenGLView();
        if (view) w = int(view->getFrameSize().width), h = int(view->getFrameSize().height);
    }
    // It has the size of the current target, so the scene is projected as it would be on screen.
    auto rt = std::make_unique<RenderTexture>(w, h);
    if (!rt->isValid()) return nullptr;
    renderToTexture(scene, *rt, clearColor);
    return rt;
}

// Inverts the projection at both clip edges. With sx 0.002 and ox -0.8 the x range is -100 to 900,
// so margins beside the visible area are included. This rewrites the shared projection even though
// the method is const.
Rect Renderer::getTargetWorldRect() const {
    impl_->setProjection(targetW_, targetH_);
    // Clip space -1..1 back to world units.
    float x0 = (-1 - impl_->ox) / impl_->sx, x1 = (1 - impl_->ox) / impl_->sx;
    float y0 = (-1 - impl_->oy) / impl_->sy, y1 = (1 - impl_->oy) / impl_->sy;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace eng
