// Every game of the soak table played by its simple player for 3,600 frames (a minute of play), headless
// with the real renderer on an offscreen GL ES context. Reported per frame: the main thread's update time
// (scheduler, actions, physics, game logic) and draw-submission time (walking the scene and issuing GL
// calls, without waiting for the GPU; the swap after each frame is outside the timing), each as mean and 99th
// percentile in microseconds, and the draw calls. A game that ends is refreshed at once, so the minute is all
// play.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "engine/transitions/TransitionPainter.h"
#include "tests/games/SoakTable.h"
#include "ui/CLevelFrame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 3600;
constexpr int kLookEveryFrames = 6; // the player's pace: ten looks a second

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Summary {
    double mean = 0, p99 = 0;
};
Summary summarise(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    for (double x : v) s.mean += x;
    s.mean /= static_cast<double>(v.size());
    std::sort(v.begin(), v.end());
    s.p99 = v[std::min(v.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(v.size())))];
    return s;
}

// One window, renderer and application for the whole run, kept to the end of the process: closing the last
// GL window unloads the driver, and the rows after it would draw nothing.
struct Session {
    eng::SdlWindowView* window = nullptr;
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<eng::Runtime> runtime;
    std::string error;
};

Session& session() {
    static Session* s = [] {
        auto* s = new Session;
        eng::WindowOptions wo;
        wo.frame = eng::Size(450, 800);
        wo.hidden = true;
        auto view = eng::SdlWindowView::create(wo, &s->error);
        if (!view) return s;
        s->window = view.get();
        s->renderer = std::make_unique<eng::Renderer>();
        eng::installTransitionPainter();
        eng::RuntimeOptions options;
        options.assetRoot = TG_ASSET_ROOT;
        options.storePath = (std::filesystem::temp_directory_path() / "tg-bench-games.store").string();
        options.startHook = &eng::applicationStartHook;
        options.seed = 7;
        std::filesystem::remove(options.storePath);
        s->runtime = std::make_unique<eng::Runtime>(options);
        if (!s->runtime->launch(std::move(view))) s->error = "the application did not launch";
        tg::markHowToSeen(); // straight into play, past the first-time cards
        // The frame is drawn by hand below, to time it apart from the update.
        eng::Director::getInstance()->setRenderer(nullptr);
        return s;
    }();
    return *s;
}

void BM_GamePlay(benchmark::State& state, const soak::SoakGame* game) {
    Session& s = session();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    auto* d = eng::Director::getInstance();
    std::vector<double> update, draw, calls;
    for (auto _ : state) {
        eng::Random::shared().setSeed(7);
        tg::g_ePlayType = game->gameIndex;
        d->replaceScene(game->createScene());
        s.runtime->step(1);
        update.clear(), draw.clear(), calls.clear();
        for (int frame = 0; frame < kFrames; ++frame) {
            tg::CLevelFrame* level = tg::CLevelFrame::running();
            if (level && level->isGameOver()) {
                tg::g_ePlayType = game->gameIndex;
                d->replaceScene(game->createScene());
            } else if (level && game->suggest && frame % kLookEveryFrames == 0) {
                const std::string move = game->suggest(level);
                if (!move.empty()) level->playMove(move);
            }
            s.window->beginFrame();
            const Clock::time_point t0 = Clock::now();
            d->step(eng::Runtime::kFrameSeconds);
            const Clock::time_point t1 = Clock::now();
            s.renderer->resetStats();
            if (eng::Scene* scene = d->getRunningScene()) s.renderer->renderFrame(scene);
            const Clock::time_point t2 = Clock::now();
            // As the window does: the frame is finished before the next begins, so no GPU work piles up to
            // land on a later frame's timing.
            s.window->swapBuffers();
            glFinish(); // an offscreen surface's swap does not wait: wait here, outside the timing
            update.push_back(micros(t1 - t0));
            draw.push_back(micros(t2 - t1));
            calls.push_back(s.renderer->getDrawCalls());
        }
    }
    const Summary u = summarise(update), dr = summarise(draw), c = summarise(calls);
    state.counters["update_mean_us"] = u.mean;
    state.counters["update_p99_us"] = u.p99;
    state.counters["draw_mean_us"] = dr.mean;
    state.counters["draw_p99_us"] = dr.p99;
    state.counters["draw_calls"] = c.mean;
}

const bool kRegistered = [] {
    for (const soak::SoakGame& game : soak::kSoakGames)
        benchmark::RegisterBenchmark(("BM_GamePlay/" + std::string(game.name)).c_str(), BM_GamePlay, &game)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
