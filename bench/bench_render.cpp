// Renderer figures: CPU time to walk, build and submit one frame (the GPU is waited for outside the
// timing), and the draw calls of a board-like scene. Needs SDL_VIDEODRIVER=offscreen without a display.

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/GLView.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {

// Opens one hidden GL ES 2 window for the process and times renderFrame on two scenes: 500
// scattered sprites, and a clipped candy board with a label. Each benchmark checks that the
// session has a renderer, takes an empty scene from a purged Director, fills it with
// plain-coloured textures made in memory, and hands it to the shared timing loop. The renderer is
// called directly and the Director is never stepped, so no update work enters the figures.
struct GLSession {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;

    GLSession() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window = SDL_CreateWindow("bench", 0, 0, 450, 800, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return;
        context = SDL_GL_CreateContext(window);
        if (!context) return;
        FileUtils::getInstance().setAssetRoot(TG_ASSET_ROOT);
        auto* d = Director::getInstance();
        d->setOpenGLView(std::make_unique<GLView>("bench", Size(450, 800)));
        d->getOpenGLView()->setDesignResolutionSize(450, 800, ResolutionPolicy::ShowAll);
        renderer = std::make_unique<Renderer>();
        // A renderer that is not ready is dropped, so a null renderer is the one sign of failure,
        // covering the early returns above too.
        if (!renderer->isReady()) renderer.reset();
    }
    ~GLSession() {
        // The scene and the renderer go while the GL context still exists, since their GL objects
        // can't be deleted after it; then the context goes before its window.
        Director::getInstance()->purge();
        renderer.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

GLSession& session() {
    static GLSession s;
    return s;
}

Texture2D* solid(const std::string& key, uint8_t r, uint8_t g, uint8_t b, int size) {
    Image img{size, size, {}};
    // Four bytes a pixel, fully opaque: size 32 gives 1,024 pixels and 4,096 bytes.
    for (int i = 0; i < size * size; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, 255});
    return TextureCache::getInstance().addImage(key, std::move(img));
}

// Purging first keeps the previous benchmark's scene out of this one. The Director runs the
// returned scene, and the caller only adds to it.
Scene* freshScene() {
    auto* d = Director::getInstance();
    d->purge();
    Scene* s = Scene::create();
    d->runWithScene(s);
    return s;
}

void timeFrames(benchmark::State& state, Scene* scene) {
    Renderer& r = *session().renderer;
    for (auto _ : state) {
        r.renderFrame(scene);
        // Waiting each frame also keeps queued GPU work from stalling a later renderFrame and
        // being charged to it.
        state.PauseTiming();
        glFinish(); // the GPU's share stays out of the figure
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = r.getDrawCalls();
    state.counters["vertices"] = r.getStats().vertices;
}

void BM_Frame500Sprites(benchmark::State& state) {
    if (!session().renderer) return state.SkipWithError("no GL ES 2 context (set SDL_VIDEODRIVER=offscreen)");
    Scene* s = freshScene();
    // A fixed seed gives the same layout on each run, so figures can be compared.
    Random rng(3);
    for (int t = 0; t < 10; ++t) {
        Texture2D* tex = solid("bench-" + std::to_string(t), uint8_t(20 * t), 120, 200, 32);
        // Sprites are added texture by texture, 50 in a row with the same picture, so texture
        // changes between neighbours are few.
        for (int i = 0; i < 50; ++i) {
            Sprite* sp = Sprite::createWithTexture(tex);
            sp->setPosition(rng.uniformReal(0, 450), rng.uniformReal(0, 800));
            sp->setRotation(rng.uniformReal(0, 360));
            s->addChild(sp);
        }
    }
    timeFrames(state, s);
}
BENCHMARK(BM_Frame500Sprites)->Unit(benchmark::kMicrosecond);

// 80 candies of 8 pictures in a clipping window over 80 coloured squares, and a score label.
void BM_BoardScene(benchmark::State& state) {
    if (!session().renderer) return state.SkipWithError("no GL ES 2 context (set SDL_VIDEODRIVER=offscreen)");
    Scene* s = freshScene();
    Texture2D* candies[8];
    for (int k = 0; k < 8; ++k)
        candies[k] = solid("candy-" + std::to_string(k), uint8_t(30 * k), 200, 90, 64);
    // The stencil covers the board exactly: 8 columns of 56.25 make 450, and 10 rows make 562.5.
    LayerColor* stencil = LayerColor::create({0, 0, 0, 128}, 450, 562.5f);
    // With the anchor in force and set to the middle, a position means the centre, as it does for
    // the squares below.
    stencil->setIgnoreAnchorPointForPosition(false);
    stencil->setAnchorPoint({0.5f, 0.5f});
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(225, 330);
    s->addChild(clip, 1);
    Random rng(5);
    uint8_t alpha = 64;
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 8; ++col) {
            // Centres are relative to the clip node, with the board's middle at zero: column 0 is
            // at -196.875 and column 7 at 196.875, half a cell inside the 450-wide stencil.
            Vec2 centre(-196.875f + 56.25f * col, -253.125f + 56.25f * row);
            LayerColor* square = LayerColor::create({0, 0, 0, alpha}, 56.25f, 56.25f);
            square->setIgnoreAnchorPointForPosition(false);
            square->setAnchorPoint({0.5f, 0.5f});
            square->setPosition(centre);
            clip->addChild(square, 0);
            alpha = alpha == 64 ? 32 : 64;
            Sprite* candy = Sprite::createWithTexture(candies[rng.uniformInt(0, 7)]);
            candy->setScale(0.8f);
            candy->setPosition(centre);
            clip->addChild(candy, 2);
        }
        // Eight flips bring alpha back to the row's first value, so one more is needed for a
        // chequered board: row 0 starts at 64, row 1 at 32.
        alpha = alpha == 64 ? 32 : 64;
    }
    Label* score = Label::createWithTTF("12345", "my/font/Helvetica Bold.ttf", 30);
    score->setPosition(225, 760);
    s->addChild(score, 2);
    timeFrames(state, s);
}
BENCHMARK(BM_BoardScene)->Unit(benchmark::kMicrosecond);

} // namespace
