// What dense art costs. Texture memory (decoded pixels in the cache, the same again on the GPU) of the
// menu and of Snake on windows of 1, 2 and 3 pixels a design unit; and the whole cost of a menu frame at
// 900x1600 (walk, submit and the GPU's work, waited for with glFinish) with the 1x art stretched versus
// the 2x art. Needs SDL_VIDEODRIVER=offscreen without a display.

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Texture.h"
#include "engine/platform/Application.h"
#include "engine/platform/Runtime.h"
#include "engine/render/Renderer.h"
#include "ui/GameList.h"

namespace {

eng::RuntimeOptions options(eng::Size frame) {
    eng::RuntimeOptions o;
    o.frameSize = frame;
    o.assetRoot = TG_ASSET_ROOT;
    o.storePath = (std::filesystem::temp_directory_path() / "tg-bench-density.store").string();
    o.startHook = &eng::applicationStartHook;
    return o;
}

double mebibytes(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Headless: the cache decodes exactly what a window of that density would upload.
void BM_TextureMemory(benchmark::State& state) {
    const float density = static_cast<float>(state.range(0));
    for (auto _ : state) {
        eng::TextureCache::getInstance().removeAll();
        eng::Runtime rt(options({450 * density, 800 * density}));
        rt.launch();
        tg::markHowToSeen(); // the game's own pictures, without its first-time card
        rt.advance(1);
        state.counters["menu_MiB"] = mebibytes(eng::TextureCache::getInstance().getPixelBytes());
        eng::TextureCache::getInstance().removeAll();
        tg::g_ePlayType = tg::kGameSnake;
        eng::Director::getInstance()->replaceScene(tg::createGameScene(tg::kGameSnake));
        rt.advance(1);
        state.counters["snake_MiB"] = mebibytes(eng::TextureCache::getInstance().getPixelBytes());
    }
    eng::TextureCache::getInstance().removeAll();
}
BENCHMARK(BM_TextureMemory)->Arg(1)->Arg(2)->Arg(3)->ArgName("density")->Iterations(1);

struct Window {
    static constexpr int kW = 900, kH = 1600;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Window() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
    }
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// The menu at 900x1600 with the art held at 1x (arg 1) or at the 2x it asks for (arg 2).
void BM_MenuFrame900x1600(benchmark::State& state) {
    static Window w;
    if (!w.context) {
        state.SkipWithError("no GL ES 2 context (is SDL_VIDEODRIVER=offscreen set?)");
        return;
    }
    auto& cache = eng::TextureCache::getInstance();
    cache.removeAll();
    cache.setMaxVariant(static_cast<int>(state.range(0)));
    {
        eng::Runtime rt(options({Window::kW, Window::kH}));
        rt.launch(std::make_unique<eng::GLView>("bench", eng::Size(Window::kW, Window::kH)));
        auto renderer = std::make_unique<eng::Renderer>();
        if (!renderer->isReady()) {
            state.SkipWithError("renderer not ready");
            return;
        }
        rt.advance(1); // the menu in place
        eng::Scene* menu = eng::Director::getInstance()->getRunningScene();
        renderer->renderFrame(menu); // uploads
        glFinish();
        for (auto _ : state) {
            renderer->renderFrame(menu);
            glFinish();
        }
        state.counters["texture_MiB"] = mebibytes(cache.getPixelBytes());
        state.counters["draw_calls"] = static_cast<double>(renderer->getDrawCalls());
    }
    cache.setMaxVariant(eng::TextureCache::kMaxVariant);
    cache.removeAll();
}
BENCHMARK(BM_MenuFrame900x1600)->Arg(1)->Arg(2)->ArgName("art")->Unit(benchmark::kMicrosecond);

} // namespace
