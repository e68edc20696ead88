// What the whole process costs while the desktop loop shows a screen: CPU of every thread (the software
// rasteriser's included, each shown frame waited for with glFinish) per frame over ten seconds, in a hidden
// 450x800 window, as a player walks there: the still main menu, the game select, Snake in play (its simple
// player steering), Snake paused. Also the frames stepped and shown, the longest step between frames, and the
// resident memory at the end. Without a display set SDL_VIDEODRIVER=offscreen; under Xvfb the window is
// a real X window.

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "engine/transitions/TransitionPainter.h"
#include "tests/games/SoakTable.h"
#include "ui/CLevelFrame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSeconds = 10;
constexpr int kLookEveryFrames = 6; // the snake player's pace: ten looks a second

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

eng::Scene* shownScene() {
    eng::Scene* s = eng::Director::getInstance()->getRunningScene();
    if (auto* t = dynamic_cast<eng::TransitionScene*>(s)) s = t->getInScene();
    return s;
}

eng::Node* find(eng::Node* n, const std::string& name) {
    if (!n) return nullptr;
    if (n->getName() == name) return n;
    for (eng::Node* c : n->getChildren())
        if (eng::Node* f = find(c, name)) return f;
    return nullptr;
}

const soak::SoakGame& snakeRow() {
    for (const soak::SoakGame& g : soak::kSoakGames)
        if (g.gameIndex == tg::kGameSnake) return g;
    return soak::kSoakGames[0];
}

enum class Stage { None, Menu, GameSelect, SnakePlaying, SnakePaused };

// One window and one application for the whole run; each benchmark walks on to its screen.
struct Session {
    eng::SdlWindowView* view = nullptr;
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<eng::Runtime> runtime;
    Stage stage = Stage::None;
    std::string why;

    bool open() {
        if (runtime) return true;
        eng::WindowOptions wo;
        wo.frame = eng::Size(450, 800);
        wo.hidden = true;
        auto v = eng::SdlWindowView::create(wo, &why);
        if (!v) return false;
        view = v.get();
        renderer = std::make_unique<eng::Renderer>();
        renderer->setSkipUnchangedFrames(true); // as the desktop window draws
        renderer->setTargetKeepsPixels([view = view] { return view->targetKeepsPixels(); });
        eng::installTransitionPainter();
        eng::RuntimeOptions o;
        o.assetRoot = TG_ASSET_ROOT;
        o.storePath = (std::filesystem::temp_directory_path() / "tg-bench-process.store").string();
        o.startHook = &eng::applicationStartHook;
        o.seed = 7;
        std::filesystem::remove(o.storePath);
        runtime = std::make_unique<eng::Runtime>(o);
        const bool launched = runtime->launch(std::move(v));
        if (launched) tg::MarkHowToSeen(); // straight into play, past the first-time cards
        if (!launched) {
            why = "the application did not launch";
            runtime.reset();
            return false;
        }
        eng::Director::getInstance()->setRenderer(renderer.get());
        return true;
    }

    void settle(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            view->beginFrame();
            eng::Director::getInstance()->step(eng::Runtime::kFrameSeconds);
        }
    }

    void openSnake() {
        tg::g_ePlayType = snakeRow().gameIndex;
        eng::Director::getInstance()->replaceScene(snakeRow().createScene());
        settle(0.5f);
    }

    // Walks forward to `want`; false when it is behind us (the benchmarks run in order).
    bool reach(Stage want) {
        if (want < stage) return false;
        if (stage == Stage::None) settle(1), stage = Stage::Menu;
        if (want > Stage::Menu && stage == Stage::Menu) {
            eng::Node* play = find(shownScene(), "play");
            if (!play) return false;
            eng::Size s = play->getContentSize();
            runtime->tap(play->getNodeToWorldTransform().apply({s.width / 2, s.height / 2}));
            settle(1.5f);
            stage = Stage::GameSelect;
        }
        if (want > Stage::GameSelect && stage == Stage::GameSelect) openSnake(), stage = Stage::SnakePlaying;
        if (want > Stage::SnakePlaying && stage == Stage::SnakePlaying) {
            runtime->keyReleased(eng::KeyCode::KEY_BACK); // the pause dialog
            settle(1.5f);
            stage = Stage::SnakePaused;
        }
        return stage == want;
    }
};

Session& session() {
    static Session* s = new Session(); // the window stays for the process (see the platform tests)
    return *s;
}

void runScreen(benchmark::State& state, Stage stage) {
    Session& s = session();
    if (!s.open()) {
        state.SkipWithError(("no GL ES context: " + s.why).c_str());
        return;
    }
    if (!s.reach(stage)) {
        state.SkipWithError("the walk cannot reach this screen (run the benchmarks in order)");
        return;
    }
    auto* d = eng::Director::getInstance();
    const bool steer = stage == Stage::SnakePlaying;
    for (auto _ : state) {
        eng::Scene* scene = d->getRunningScene();
        // The longest step between frames, and the player's looks.
        auto longest = std::make_shared<double>(0);
        auto lastStep = std::make_shared<Clock::time_point>(Clock::now());
        auto frames = std::make_shared<int>(0);
        auto redrawn = std::make_shared<double>(0), drawn = std::make_shared<double>(0);
        scene->schedule(
            [=, &s](float) {
                const Clock::time_point now = Clock::now();
                *longest =
                    std::max(*longest, std::chrono::duration<double, std::milli>(now - *lastStep).count());
                *lastStep = now;
                // An offscreen surface's swap does not wait for the rasteriser, and frames nobody waits
                // for read as a fraction of their cost: wait for each shown one as a display's swap does.
                if (s.renderer->lastFrameDrawn()) {
                    glFinish();
                    const double pixels =
                        double(s.renderer->getTargetWidth()) * s.renderer->getTargetHeight();
                    *redrawn += pixels > 0 ? double(s.renderer->getStats().redrawnPixels) / pixels : 0;
                    ++*drawn;
                }
                if (!steer || ++*frames % kLookEveryFrames) return;
                tg::CLevelFrame* level = tg::CLevelFrame::running();
                if (!level || level->isGameOver()) return;
                const std::string move = snakeRow().suggest(level);
                if (!move.empty()) level->playMove(move);
            },
            "bench-watch");
        // A quit event ends this loop and leaves the application as it is, so the walk can go on.
        scene->scheduleOnce(
            [](float) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            },
            static_cast<float>(kSeconds), "bench-stop");
        eng::DesktopLoop loop(*s.runtime, s.view);
        const uint64_t framesBefore = d->getTotalFrames();
        const double cpu0 = processCpuSeconds();
        const Clock::time_point wall0 = Clock::now();
        loop.run();
        const double cpu = processCpuSeconds() - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        scene->unschedule("bench-watch");
        const double stepped = static_cast<double>(d->getTotalFrames() - framesBefore);
        state.counters["cpu_share_percent"] = 100 * cpu / wall;
        state.counters["cpu_ms_per_frame"] = stepped > 0 ? 1000 * cpu / stepped : 0;
        state.counters["frames_per_second"] = stepped / wall;
        state.counters["shown_per_second"] = static_cast<double>(loop.framesShown()) / wall;
        state.counters["longest_step_ms"] = *longest;
        // How much of the frame a shown frame redrew, on average.
        state.counters["redrawn_percent"] = *drawn > 0 ? 100 * *redrawn / *drawn : 0;
        state.counters["rss_MiB"] = residentMiB();
    }
}

void BM_ProcessMenu(benchmark::State& state) { runScreen(state, Stage::Menu); }
void BM_ProcessGameSelect(benchmark::State& state) { runScreen(state, Stage::GameSelect); }
void BM_ProcessSnakePlaying(benchmark::State& state) { runScreen(state, Stage::SnakePlaying); }
void BM_ProcessSnakePaused(benchmark::State& state) { runScreen(state, Stage::SnakePaused); }
BENCHMARK(BM_ProcessMenu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ProcessGameSelect)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ProcessSnakePlaying)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ProcessSnakePaused)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
