// The desktop front end on a still scene of 20 nodes, offscreen: what one frame costs, and the CPU the
// real loop spends per frame over ten seconds (sleeping between frames like the window does).

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"

namespace {

// Builds a 20-node scene in a hidden window and measures it in two ways: single steps driven by
// hand, and a real DesktopLoop run set against the process's CPU time. Each benchmark holds its
// StillScene as a local, so setup and teardown stay outside the measured loop and each run starts
// from a purged Director. That Director is shared by the whole process: it is lent the renderer
// and given the window, and the destructor has to take both back in the right order.
struct StillScene {
    eng::SdlWindowView* view = nullptr;
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<eng::Runtime> runtime;

    bool open(benchmark::State& state) {
        eng::WindowOptions o;
        o.frame = eng::Size(450, 800);
        o.hidden = true;
        std::string why;
        auto v = eng::SdlWindowView::create(o, &why);
        if (!v) {
            state.SkipWithError(("no GL ES context: " + why).c_str());
            return false;
        }
        // Ownership moves to the Director below, so this raw pointer is good only until the
        // destructor clears the Director's view.
        view = v.get();
        view->setDesignResolutionSize(450, 800, eng::ResolutionPolicy::FixedHeight);
        auto* d = eng::Director::getInstance();
        d->purge();
        d->setOpenGLView(std::move(v));
        renderer = std::make_unique<eng::Renderer>();
        d->setRenderer(renderer.get());
        runtime = std::make_unique<eng::Runtime>(eng::RuntimeOptions{});

        eng::Image img{64, 64, std::vector<uint8_t>(64 * 64 * 4, 200)};
        eng::Texture2D* tex = eng::TextureCache::getInstance().addImage("bench-still", img);
        auto* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(eng::Color4B(30, 40, 60, 255)));
        for (int i = 0; i < 19; ++i) {
            auto* s = eng::Sprite::createWithTexture(tex);
            // Five columns 90 apart, rows 150 apart: i = 18 falls in column 3 of row 3, so x = 310
            // and y = 550.
            s->setPosition(40.0f + (i % 5) * 90, 100.0f + (i / 5) * 150);
            scene->addChild(s);
        }
        d->runWithScene(scene);
        return true;
    }

    ~StillScene() {
        auto* d = eng::Director::getInstance();
        // The Director keeps a raw renderer pointer, so it is cleared before the renderer is
        // freed. The window goes last, because freeing GL objects needs its context.
        d->purge();
        d->setRenderer(nullptr);
        renderer.reset();
        runtime.reset();
        d->setOpenGLView(nullptr);
    }
};

void BM_StillFrame(benchmark::State& state) {
    StillScene s;
    if (!s.open(state)) return;
    auto* d = eng::Director::getInstance();
    for (auto _ : state) {
        s.view->beginFrame();
        d->step(1.0f / 60);
        s.view->swapBuffers();
    }
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMillisecond);

void BM_IdleLoopTenSeconds(benchmark::State& state) {
    StillScene s;
    if (!s.open(state)) return;
    auto* d = eng::Director::getInstance();
    // Without the renderer: what the loop itself costs, apart from drawing.
    if (state.range(0) == 0) d->setRenderer(nullptr);
    for (auto _ : state) {
        eng::DesktopLoop loop(*s.runtime, s.view);
        d->getRunningScene()->scheduleOnce([d](float) { d->end(); }, 10, "stop");
        uint64_t framesBefore = d->getTotalFrames();
        std::clock_t cpu = std::clock();
        loop.run();
        // std::clock counts CPU time and not sleep: 600 ms over 600 frames gives 1 ms per frame
        // and a share of 0.06 of the ten seconds.
        double cpuMs = 1000.0 * (std::clock() - cpu) / CLOCKS_PER_SEC;
        double frames = static_cast<double>(d->getTotalFrames() - framesBefore);
        state.counters["frames"] = frames;
        state.counters["cpu_ms_per_frame"] = frames > 0 ? cpuMs / frames : 0;
        state.counters["cpu_share"] = cpuMs / 10000;
    }
}
BENCHMARK(BM_IdleLoopTenSeconds)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
