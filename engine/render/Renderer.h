#pragma once
// The OpenGL ES 2.0 renderer. Create it while a GL ES 2 context is current and hand it to the director
// (Director::setRenderer); it must be destroyed before that context.
//
// A frame: the tree is walked once into commands (global z-order first, then the tree's own order:
// children of negative local z, the node itself, the other children), commands are cut into batches of
// the same texture, program, blend mode and clip state, and each batch is one draw call. A command may
// join an earlier batch of the same state when it overlaps nothing drawn in between, so interleaved
// pictures that do not overlap (a board of candies) still batch.
//
// World (design) units map to frame pixels as the GLView maps them (scale and centring); see
// docs/rendering.md for rendering to a texture and composing transitions.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Geometry.h"
#include "engine/core/RenderQueue.h"
#include "engine/render/DamageRects.h"

namespace eng {

class Node;
class Scene;
class TransitionScene;
class Texture2D;
class GLProgram;
class Renderer;

// Composes a running transition out of its two scenes. One instance can be registered for the process.
class TransitionPainter {
public:
    virtual ~TransitionPainter() = default;
    virtual void paint(Renderer& renderer, TransitionScene& transition) = 0;
    // The first frame after a transition drew without one: what only transitions need can go.
    virtual void transitionsOver() {}
};

// An offscreen colour target with a stencil buffer. Its texture can be drawn like any other (sprites,
// drawTexture); the renderer accounts for GL's bottom-up rows.
class RenderTexture {
public:
    // Size in pixels. Needs a renderer alive (and its context current).
    RenderTexture(int widthPixels, int heightPixels);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;
    bool isValid() const { return fbo_ != 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Texture2D* getTexture() const { return texture_.get(); }

private:
    friend class Renderer;
    int width_, height_;
    unsigned fbo_ = 0, stencil_ = 0;
    unsigned generation_ = 0;
    std::unique_ptr<Texture2D> texture_;
};

struct RenderStats {
    unsigned drawCalls = 0;
    unsigned commands = 0;
    unsigned vertices = 0;
    uint64_t redrawnPixels = 0; // of the frame's own picture (a skipped frame redraws none)
    unsigned damageRects = 0;   // rectangles a partial frame redrew (0: drawn whole or skipped)
};

class Renderer : public FrameRenderer {
public:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the context lacks what we need (the standard program failed to build).
    bool isReady() const { return ready_; }

    // Pixels of the default framebuffer; 0 x 0 (the default) uses the GLView's frame size.
    void setDrawableSize(int widthPixels, int heightPixels);
    // Where in the default framebuffer the frame is drawn (GL pixels, rows from the bottom): a window of
    // another size than the frame draws it straight into its letterbox rectangle, the fit policy's scale
    // applied to the drawing; a whole frame also clears the bars around it. 0 x 0 (the default): the
    // whole drawable.
    void setFrameViewport(int x, int y, int widthPixels, int heightPixels);
    int getTargetWidth() const { return targetW_; }
    int getTargetHeight() const { return targetH_; }

    // FrameRenderer: clears the default framebuffer and draws the scene, or lets the transition painter
    // compose a running transition. Resets the frame's statistics.
    void renderFrame(Scene* scene) override;

    // With skipping on, a frame whose draw commands (vertices, texture contents, programs, blend, clips,
    // target) equal the last drawn frame's is neither cleared nor drawn: the target still holds that
    // picture, and lastFrameDrawn() says there is nothing new to show. Transitions always draw.
    // Mipmaps for textures drawn well below their size trade a level-of-detail step per pixel for memory
    // traffic: a GPU gains, a CPU rasteriser (llvmpipe, SwiftShader) loses - Snake's frame costs about a
    // fifth more there, and the main thread waits on it. On by default only on hardware.
    void setMipmapsEnabled(bool on);
    bool areMipmapsEnabled() const;
    void setSkipUnchangedFrames(bool on) { skipUnchanged_ = on; }
    bool isSkippingUnchangedFrames() const { return skipUnchanged_; }
    bool lastFrameDrawn() const override { return drawn_; }
    // Where the last drawn frame changed the default framebuffer, in its pixels (rows from the bottom), for
    // a swap that presents only those; empty when it may have changed anywhere.
    const std::vector<DamageRect>& lastFrameDamage() const { return shownDamage_; }
    // Asked at each drawn frame while skipping: whether the default framebuffer still holds the last
    // frame drawn. Then a changed frame redraws only where it changed, in place; otherwise it redraws
    // those places in a kept copy of the picture and shows the copy whole.
    void setTargetKeepsPixels(std::function<bool()> keeps) { targetKeepsPixels_ = std::move(keeps); }
    // What a pass over a damage rectangle costs against the pixels a join adds (see DamageRects.h).
    void setDamageCost(const DamageCost& cost) { damageCost_ = cost; }
    // The next frame draws whatever it holds (the window was exposed, resized or restored, the target
    // lost its pixels, a screenshot is due).
    void invalidate() override { forceNext_ = true; }

    // Draws a tree into the current target with an extra world transform in front and every colour
    // multiplied by `alpha`. Used by transition painters; does not clear.
    void drawNode(Node* root, const AffineTransform& extra = AffineTransform::identity(), float alpha = 1);
    // What `root` would draw into a target of the given size, as one number: trees with equal numbers
    // draw the same picture. 0 when that cannot be told (the tree shows a render target).
    uint64_t treeSignature(Node* root, int widthPixels, int heightPixels);
    // Clears the current target.
    void clear(const Color4F& color);
    // Renders a tree into `target` (cleared to `clearColor` first) as it would appear in the frame when
    // the target has the frame's size, then restores the previous target.
    void renderToTexture(Node* root, RenderTexture& target, const Color4F& clearColor = {0, 0, 0, 0},
                         const AffineTransform& extra = AffineTransform::identity());
    // A frame-sized texture holding `scene`. Null when the offscreen target cannot be made.
    std::unique_ptr<RenderTexture> renderSceneToTexture(Scene* scene,
                                                        const Color4F& clearColor = {0, 0, 0, 1});
    // Draws a texture over `dest` (world units) through `transform`, its colours multiplied by `alpha`.
    void drawTexture(Texture2D* texture, const Rect& dest,
                     const AffineTransform& transform = AffineTransform::identity(), float alpha = 1,
                     const GLProgram* program = nullptr);
    // Draws a render texture over the whole target (as renderToTexture captured it) through `transform`.
    void drawRenderTexture(const RenderTexture& rt,
                           const AffineTransform& transform = AffineTransform::identity(), float alpha = 1);
    // The world rectangle that covers the whole target.
    Rect getTargetWorldRect() const;

    // Current framebuffer as straight RGBA rows from the top (for screenshots).
    std::vector<uint8_t> readPixels(int* width, int* height) const;
    // The same for a render texture.
    std::vector<uint8_t> readPixels(const RenderTexture& rt, int* width, int* height);

    // Statistics since the last renderFrame (or resetStats).
    const RenderStats& getStats() const { return stats_; }
    unsigned getDrawCalls() const { return stats_.drawCalls; }
    void resetStats() { stats_ = {}; }

    static void setTransitionPainter(TransitionPainter* painter);
    static TransitionPainter* getTransitionPainter();
    // The renderer whose context is current, if any.
    static Renderer* current();

    struct Impl;

private:
    // What the context offers for mipmaps, and whether they pay on it (not on a CPU rasteriser).
    void detectMipmapSupport();
    void bindTarget(unsigned fbo, int w, int h, int x = 0, int y = 0);
    // Once a new screen has drawn its first frame, frees the GPU copies of the cached pictures it did
    // not draw (the screens before it used them), so memory follows the screen shown.
    void releaseTexturesOfOtherScreens(Scene* shown);
    void bindDefaultTarget();
    void ensureTarget();
    // A frame while skipping: gathers `scene` and draws it unless it equals the last frame drawn.
    void drawUnlessUnchanged(Scene* scene, bool force);
    // Draws the gathered frame (only where it differs from the last one when `partial`) in place or
    // into the canvas, and shows the canvas; false when no canvas can be made.
    bool drawChangedFrame(bool partial, bool known);
    // Remembers the current target and way of drawing; true when both are the last frame's, so that the
    // place drawn into still holds the last picture.
    bool noteScreen(bool inPlace);
    // A new canvas of `w` x `h` pixels; false when it cannot be made.
    bool remakeCanvas(int w, int h);
    // Clears and redraws the gathered frame inside each rectangle; scissors are offset by the target's
    // corner in its framebuffer.
    void redrawDamage(const std::vector<DamageRect>& rects, int scissorX, int scissorY);
    // Draws the canvas over the whole screen target.
    void showCanvas(unsigned screenFbo, int w, int h, int x, int y);
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<RenderTexture> canvas_; // the picture of the last frame drawn, while skipping frames
    std::function<bool()> targetKeepsPixels_;
    DamageCost damageCost_;
    std::vector<DamageRect> shownDamage_;
    bool drewInPlace_ = false; // the last changed frame was drawn straight into the default framebuffer
    unsigned lastScreenFbo_ = 0;
    int lastScreenW_ = 0, lastScreenH_ = 0, lastScreenX_ = 0, lastScreenY_ = 0;
    int viewportX_ = 0, viewportY_ = 0, viewportW_ = 0, viewportH_ = 0;
    bool ready_ = false;
    int drawableW_ = 0, drawableH_ = 0;
    int targetW_ = 0, targetH_ = 0;
    int targetX_ = 0, targetY_ = 0; // the target's corner in its framebuffer
    unsigned targetFbo_ = 0;
    RenderStats stats_;
    bool skipUnchanged_ = false, forceNext_ = false, drawn_ = true, haveLast_ = false;
    uint64_t lastHash_ = 0;
    bool painted_ = false;     // the last frame was a transition's
    Scene* screen_ = nullptr;  // the scene of the last frame that was not a transition's (never dereferenced)
    uint64_t screenFrame_ = 0; // the frame it first drew in, until what it did not draw was freed
};

} // namespace eng
