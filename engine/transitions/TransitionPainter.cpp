/*
 * Paints a scene change from two cached offscreen pictures. paint() gets a slot for each scene
 * from target(), and refresh() fills it when the scene's signature differs from the one stored
 * beside it. The quads node then turns the laid-out quads into vertices. A slot and its signature
 * belong together: a new or released texture sets the signature to 0, which forces a render.
 */
#include "engine/transitions/TransitionPainter.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/Texture.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/transitions/Transitions.h"

namespace eng {

// Emits the effect's quads; positions arrive in frame pixels and are mapped to world units here.
class TransitionQuadsNode : public Node {
public:
    // The textures are kept as plain pointers, so this must run again before drawing once a target
    // has been replaced.
    void set(std::vector<TransitionQuad> quads, Texture2D* out, Texture2D* in, const Rect& world,
             Size frame) {
        quads_ = std::move(quads);
        out_ = out, in_ = in;
        world_ = world, frame_ = frame;
    }

    void draw(RenderQueue& queue, const AffineTransform&) override {
        static constexpr uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
        for (const TransitionQuad& q : quads_) {
            Texture2D* tex = q.source == QuadSource::Out ? out_ : q.source == QuadSource::In ? in_ : nullptr;
            // A scene quad without its texture is dropped; a black fill goes on with a null
            // texture.
            if (q.source != QuadSource::Black && !tex) continue;
            auto level = [](float v) {
                return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            };
            // Colour is premultiplied: alpha 0.5 and shade 0.5 give a = 128 and c = 64.
            uint8_t a = level(q.alpha), c = level(q.alpha * (q.source == QuadSource::Black ? 0 : q.shade));
            Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                // With a frame 800 wide over a world 400 wide from -50, pixel 200 lands at 50.
                v[k].x = world_.origin.x + q.pos[k].x / frame_.width * world_.size.width;
                v[k].y = world_.origin.y + q.pos[k].y / frame_.height * world_.size.height;
                v[k].r = v[k].g = v[k].b = c;
                v[k].a = a;
                v[k].u = q.uv[k].x;
                v[k].v = 1 - q.uv[k].y; // pictures count rows from the top
            }
            queue.addTriangles(tex, nullptr, BlendMode::Premultiplied, v, 4, kIndices, 6);
        }
    }

private:
    std::vector<TransitionQuad> quads_;
    Texture2D *out_ = nullptr, *in_ = nullptr;
    Rect world_;
    Size frame_;
};

SceneTransitionPainter::SceneTransitionPainter() : quads_(std::make_unique<TransitionQuadsNode>()) {}
// Defined here because the unique_ptr needs the complete quads node to delete it.
SceneTransitionPainter::~SceneTransitionPainter() = default;

void SceneTransitionPainter::releaseTargets() {
    out_.reset();
    in_.reset();
    outHolds_ = inHolds_ = 0;
}

RenderTexture* SceneTransitionPainter::target(std::unique_ptr<RenderTexture>& slot, uint64_t& holds, int w,
                                              int h) {
    if (!slot || slot->getWidth() != w || slot->getHeight() != h) {
        slot = std::make_unique<RenderTexture>(w, h);
        holds = 0;
    }
    // An invalid target stays in its slot, so creation is not tried again until the size changes
    // or the targets are released.
    return slot->isValid() ? slot.get() : nullptr;
}

void SceneTransitionPainter::refresh(Renderer& renderer, Scene* scene, RenderTexture& rt, uint64_t& holds) {
    static const Color4F kBlack(0, 0, 0, 1);
    // No scene is a black picture, which never changes.
    const uint64_t now = scene ? renderer.treeSignature(scene, rt.getWidth(), rt.getHeight()) : 1;
    // Signature 0 never counts as a match, so such a scene is rendered on each call.
    if (now != 0 && now == holds) return;
    renderer.renderToTexture(scene, rt, kBlack);
    holds = now;
}

void SceneTransitionPainter::paint(Renderer& renderer, TransitionScene& transition) {
    static const Color4F kBlack(0, 0, 0, 1);
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    Size frame = view->getFrameSize();
    int w = static_cast<int>(std::lround(frame.width)), h = static_cast<int>(std::lround(frame.height));
    Scene* in = transition.getInScene();
    Scene* out = transition.getOutScene();
    RenderTexture* inRT = target(in_, inHolds_, w, h);
    RenderTexture* outRT = target(out_, outHolds_, w, h);
    if (!inRT || !outRT) {
        // No offscreen targets: show the new scene as it is rather than nothing.
        renderer.clear(kBlack);
        renderer.drawNode(in);
        return;
    }
    refresh(renderer, in, *inRT, inHolds_);
    refresh(renderer, out, *outRT, outHolds_);
    renderer.clear(kBlack);

    // The frame's corners in world units, as the view maps them.
    Vec2 bottomLeft = view->frameToView(Vec2(0, frame.height));
    // Frame y runs down from the top, so the top corner has y 0 and the bottom one the frame's
    // height.
    Vec2 topRight = view->frameToView(Vec2(frame.width, 0));
    Rect world(bottomLeft, Size(topRight.x - bottomLeft.x, topRight.y - bottomLeft.y));
    // Layout and node get the same rounded size, so a quad over the whole frame reaches the
    // world's edges exactly.
    quads_->set(layoutTransition(transitionKindFor(transition.getEffect()), transition.getProgress(),
                                 Size(static_cast<float>(w), static_cast<float>(h))),
                outRT->getTexture(), inRT->getTexture(), world,
                Size(static_cast<float>(w), static_cast<float>(h)));
    renderer.drawNode(quads_.get());
}

namespace {
SceneTransitionPainter* g_painter = nullptr;
} // namespace

void installTransitionPainter() {
    if (!g_painter) g_painter = new SceneTransitionPainter();
    Renderer::setTransitionPainter(g_painter);
}

void uninstallTransitionPainter() {
    // Unregistered before the delete, so the renderer keeps no dangling pointer; a different
    // painter stays registered.
    if (Renderer::getTransitionPainter() == g_painter) Renderer::setTransitionPainter(nullptr);
    delete g_painter;
    g_painter = nullptr;
}

} // namespace eng
