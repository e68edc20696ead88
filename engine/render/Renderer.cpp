/*
 * Creates and frees the renderer's GL objects and decides how a frame is drawn. The constructor
 * takes a new generation number, by which GPU handles are tied to this renderer, and builds the
 * standard program and the buffers; if that fails, ready_ stays false and the drawing calls return
 * at once. renderFrame binds the default target and passes the scene to the unchanged-frame check,
 * the transition painter or drawNode. drawNode and drawTexture both gather commands into impl_ and
 * then submit them, so a new gather replaces the previous one.
 */
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/core/GLProgram.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/render/RendererImpl.h"

namespace eng {

namespace {

// Incremented before use, so the first renderer gets 1 and 0 stays free to mean that none is
// alive.
unsigned g_generationCounter = 0;
Renderer* g_current = nullptr;
TransitionPainter* g_painter = nullptr;

} // namespace

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    impl_->generation = ++g_generationCounter;
    rendering::g_liveGeneration = impl_->generation;
    g_current = this;
    impl_->standard =
        GLProgramCache::getInstance().getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // A program already cached under this name wins; the built-in sources are used only when there
    // is none.
    if (!impl_->standard)
        impl_->standard = GLProgram::createWithSources(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                                                       kStandardVertexShader, kStandardFragmentShader);
    impl_->alphaTest =
        GLProgram::createWithSources("<alpha-test>", kStandardVertexShader, rendering::kAlphaTestFragment);
    glGenBuffers(1, &impl_->vbo);
    glGenBuffers(1, &impl_->ibo);
    // Null stands for the standard program. Asking for it now makes a failed build show up here
    // and not in the first frame.
    rendering::GpuProgram* standardGpu = impl_->programFor(nullptr);
    ready_ = !standardGpu->failed && impl_->vbo && impl_->ibo;
    if (!ready_) ENG_LOGE("render", "the standard program cannot be built; nothing will be drawn");
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    targetFbo_ = GLuint(fbo);
    detectMipmapSupport();
}

void Renderer::detectMipmapSupport() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // ES 2 allows mipmaps on sizes that are not powers of two only through the extension, ES 3 in
    // its core. Comparing 11 characters accepts every 3.x version string.
    impl_->mipmapsAnySize = (version && std::strncmp(version, "OpenGL ES 3", 11) == 0) ||
                            (ext && std::strstr(ext, "GL_OES_texture_npot"));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software =
        renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                     std::strstr(renderer, "SwiftShader"));
    impl_->mipmapsEnabled = !software;
}

void Renderer::setMipmapsEnabled(bool on) { impl_->mipmapsEnabled = on; }
bool Renderer::areMipmapsEnabled() const { return impl_->mipmapsEnabled; }

Renderer::~Renderer() {
    if (impl_->vbo) glDeleteBuffers(1, &impl_->vbo);
    if (impl_->ibo) glDeleteBuffers(1, &impl_->ibo);
    // GPU handles have to go while g_liveGeneration still names this renderer, since the texture
    // deleter frees only for the live context. Left to the member destructors, which run after
    // this body, white would be too late.
    impl_->white.gpu.reset();
    impl_->alphaTest.reset();
    // The program object may live on in the cache, so only its GPU side is dropped.
    impl_->standard->gpu.reset();
    if (Director::getInstance()->getRenderer() == this) Director::getInstance()->setRenderer(nullptr);
    // From here on, handles that outlive the renderer count as stale, and a RenderTexture
    // destroyed later makes no GL calls.
    rendering::g_liveGeneration = 0;
    if (g_current == this) g_current = nullptr;
}

Renderer* Renderer::current() { return g_current; }
void Renderer::setTransitionPainter(TransitionPainter* painter) { g_painter = painter; }
TransitionPainter* Renderer::getTransitionPainter() { return g_painter; }

void Renderer::renderFrame(Scene* scene) {
    if (!ready_) return;
    releaseTexturesOfOtherScreens(dynamic_cast<TransitionScene*>(scene) ? nullptr : scene);
    stats_ = {};
    shownDamage_.clear();
    bindDefaultTarget();
    // A request by invalidate is used up by one frame. Without a last picture there is nothing to
    // compare with, so that forces drawing too.
    const bool force = forceNext_ || !haveLast_;
    forceNext_ = false;
    drawn_ = true;
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    // painted_ still describes the previous frame here, so this must come before its update; the
    // painter is then told once, on the first frame after a transition.
    if (painted_ && !transition && g_painter) g_painter->transitionsOver();
    painted_ = transition && g_painter;
    if (skipUnchanged_ && scene && !transition) {
        drawUnlessUnchanged(scene, force);
        return;
    }
    haveLast_ = false; // transitions and plain frames always draw; the next gathered frame draws too
    // Widened before multiplying, so the product is not limited to the range of int.
    stats_.redrawnPixels = uint64_t(targetW_) * uint64_t(targetH_);
    // Cleared before the null check, so a frame without a scene comes out black.
    clear({0, 0, 0, 1});
    if (!scene) return;
    // With no painter registered the incoming scene is shown alone, or the transition node itself
    // when it has no incoming scene.
    if (auto* t = transition) {
        if (g_painter)
            g_painter->paint(*this, *t);
        else
            drawNode(t->getInScene() ? static_cast<Node*>(t->getInScene()) : t);
        return;
    }
    drawNode(scene);
}

void Renderer::drawNode(Node* root, const AffineTransform& extra, float alpha) {
    if (!ready_ || !root) return;
    // Has to come before gathering, which projects with the target's size.
    ensureTarget();
    impl_->gatherTree(root, extra, alpha, targetW_, targetH_);
    impl_->submit(stats_);
}

void Renderer::drawTexture(Texture2D* texture, const Rect& dest, const AffineTransform& transform,
                           float alpha, const GLProgram* program) {
    if (!ready_ || !texture) return;
    ensureTarget();
    impl_->setProjection(targetW_, targetH_);
    // Does the part of gatherTree that a single quad needs. It also resets the clip, so the quad
    // is drawn unclipped.
    impl_->beginGather(alpha);
    Vertex quad[4];
    // The picture's top row goes to the top edge.
    makeQuad(quad, transform, dest, 0, 1, 1, 0, Color4B(255, 255, 255, 255));
    impl_->addQuad(texture, program, BlendMode::Premultiplied, quad);
    impl_->submit(stats_);
}

void Renderer::drawRenderTexture(const RenderTexture& rt, const AffineTransform& transform, float alpha) {
    // The rectangle spans the whole target, margins included, so with an identity transform a
    // capture of the same size lands where it was taken.
    drawTexture(rt.getTexture(), getTargetWorldRect(), transform, alpha);
}

} // namespace eng
