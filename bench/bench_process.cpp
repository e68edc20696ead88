// What the whole process costs while the desktop loop shows a screen: CPU of every thread (the software
// rasteriser's included, each shown frame waited for with glFinish) over a few seconds, in a hidden
// 518x922 window, as a player walks there: the main menu, the game select, every game in play (the
// still boards left alone, the others played by their simple player from the soak table) and paused,
// and the menu again. Also the frames stepped, walked and shown, the longest gap between shown frames and
// how many were over 20 ms, the share of the frame a shown frame redrew and in how many rectangles, how
// many shown frames were swapped with only their damage, and the resident memory at the end.
//
// TG_BENCH_FRAME=WxH gives the application another frame than the window's (a phone's 1350x2400, or
// 450x800 as --size does), drawn at the window's pixels. Without a display set
// SDL_VIDEODRIVER=offscreen; under Xvfb the window is a real X window.

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "app/AppGlobals.h"
#include "app/GameTable.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "engine/transitions/TransitionPainter.h"
#include "games/GameFactories.h"
#include "tests/games/SoakTable.h"
#include "ui/CLevelFrame.h"
#include "ui/HelloWorld.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSeconds = 5;
const eng::Size kWindow(518, 922);
constexpr double kLongGapMs = 20; // longer than a frame and a bit at 60 Hz: a judder

// How each game is played while measured: every `lookSeconds` its simple player moves; 0 leaves it
// alone (a still board, a rolling chain, a clock).
struct PlayRow {
    int gameIndex;
    double lookSeconds;
};

constexpr PlayRow kPlays[] = {
    {tg::kGameMatch, 0}, {tg::kGameTetris, 0.1}, {tg::kGameLink, 0},    {tg::kGameBubble, 1},
    {tg::kGameZumu, 0},  {tg::kGameLine, 0},     {tg::kGameSnake, 0.1}, {tg::kGameJigsaw, 0},
    {tg::kGameStick, 1}, {tg::kGameBilliard, 5},
};
static_assert(tg::coversEveryGameOnce(std::span<const PlayRow>(kPlays),
                                      [](const PlayRow& r) { return r.gameIndex; }),
              "a play row for every game of the table, once");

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

const soak::SoakGame* soakRow(int gameIndex) {
    for (const soak::SoakGame& g : soak::kSoakGames)
        if (g.gameIndex == gameIndex) return &g;
    return nullptr;
}

eng::Size benchFrame() {
    int w = 0, h = 0;
    if (const char* f = std::getenv("TG_BENCH_FRAME");
        f && std::sscanf(f, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
        return eng::Size(static_cast<float>(w), static_cast<float>(h));
    return kWindow;
}

// One window and one application for the whole run; each benchmark walks on to its screen.
struct Session {
    eng::SdlWindowView* view = nullptr;
    std::unique_ptr<eng::Renderer> renderer;
    std::unique_ptr<eng::Runtime> runtime;
    int step = 0; // screens passed: 0 the menu, 1 the game select, then each game's play and pause
    std::string why;

    bool open() {
        if (runtime) return true;
        eng::WindowOptions wo;
        wo.frame = benchFrame();
        wo.hidden = true;
        wo.hiddenWindow = kWindow;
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
        o.frameSize = wo.frame;
        std::filesystem::remove(o.storePath);
        runtime = std::make_unique<eng::Runtime>(o);
        const bool launched = runtime->launch(std::move(v));
        if (launched) tg::markHowToSeen(); // straight into play, past the first-time cards
        if (!launched) {
            why = "the application did not launch";
            runtime.reset();
            return false;
        }
        eng::Director::getInstance()->setRenderer(renderer.get());
        settle(1);
        return true;
    }

    void settle(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            view->beginFrame();
            eng::Director::getInstance()->step(eng::Runtime::kFrameSeconds);
        }
    }

    void show(eng::Scene* scene, float seconds = 1) {
        eng::Director::getInstance()->replaceScene(scene);
        settle(seconds);
    }

    // Walks from screen `step` to the next one.
    void advance() {
        if (step == 0) {
            if (eng::Node* play = find(shownScene(), "play")) {
                eng::Size s = play->getContentSize();
                runtime->tap(play->getNodeToWorldTransform().apply({s.width / 2, s.height / 2}));
            }
            settle(1.5f);
        } else if (step % 2 == 1 && step / 2 < tg::kGameCount) {
            const int game = kPlays[step / 2].gameIndex;
            tg::g_ePlayType = game;
            // Three seconds in: the opening's candies have dropped in, so a board left alone is still.
            show(tg::gameSceneFactories()[game](), 3);
        } else if (step % 2 == 0 && step / 2 <= tg::kGameCount) {
            runtime->keyReleased(eng::KeyCode::KEY_BACK); // the pause dialog
            settle(1.5f);
        }
        if (step == 2 * tg::kGameCount + 1) show(tg::HelloWorld::createScene(), 2);
        ++step;
    }

    bool reach(int want) {
        if (want < step) return false;
        while (step < want) advance();
        return true;
    }
};

Session& session() {
    static Session* s = new Session(); // the window stays for the process (see the platform tests)
    return *s;
}

void runScreen(benchmark::State& state, int screen, double lookSeconds, int gameIndex) {
    Session& s = session();
    if (!s.open()) {
        state.SkipWithError(("no GL ES context: " + s.why).c_str());
        return;
    }
    if (!s.reach(screen)) {
        state.SkipWithError("the walk cannot reach this screen (run the benchmarks in order)");
        return;
    }
    auto* d = eng::Director::getInstance();
    const soak::SoakGame* row = soakRow(gameIndex);
    const int lookFrames = lookSeconds > 0 ? std::max(1, static_cast<int>(lookSeconds * 60)) : 0;
    for (auto _ : state) {
        eng::Scene* scene = d->getRunningScene();
        double longestGap = 0, redrawn = 0, drawn = 0, longGaps = 0, rects = 0, damageSwaps = 0;
        Clock::time_point lastShown{};
        uint64_t frames = 0;
        eng::DesktopLoop loop(*s.runtime, s.view);
        loop.setFrameObserver([&](bool, bool shown) {
            if (shown) {
                // An offscreen surface's swap does not wait for the rasteriser: wait as a display does.
                glFinish();
                const Clock::time_point now = Clock::now();
                if (lastShown != Clock::time_point{}) {
                    const double gap = std::chrono::duration<double, std::milli>(now - lastShown).count();
                    longestGap = std::max(longestGap, gap);
                    longGaps += gap > kLongGapMs;
                }
                lastShown = now;
                const double pixels = double(s.renderer->getTargetWidth()) * s.renderer->getTargetHeight();
                redrawn += pixels > 0 ? double(s.renderer->getStats().redrawnPixels) / pixels : 0;
                rects += s.renderer->getStats().damageRects;
                damageSwaps += s.view->lastSwapRects() > 0;
                ++drawn;
            }
            if (!lookFrames || !row || !row->suggest || frames++ % lookFrames) return; // from the first frame
            tg::CLevelFrame* level = tg::CLevelFrame::running();
            if (!level || level->isGameOver()) return;
            const std::string move = row->suggest(level);
            if (!move.empty()) level->playMove(move);
        });
        // A quit event ends the loop and leaves the application as it is, so the walk can go on.
        scene->scheduleOnce(
            [](float) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            },
            static_cast<float>(kSeconds), "bench-stop");
        // The walk's frames were queued to the rasteriser unfinished: let it finish them before the
        // clock starts, or the first shown frame pays for the whole walk.
        glFinish();
        const uint64_t framesBefore = d->getTotalFrames();
        const double cpu0 = processCpuSeconds();
        const Clock::time_point wall0 = Clock::now();
        loop.run();
        const double cpu = processCpuSeconds() - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        const double stepped = static_cast<double>(d->getTotalFrames() - framesBefore);
        state.counters["cpu_share_percent"] = 100 * cpu / wall;
        state.counters["frames_per_second"] = stepped / wall;
        state.counters["walked_per_second"] = static_cast<double>(loop.framesWalked()) / wall;
        state.counters["shown_per_second"] = static_cast<double>(loop.framesShown()) / wall;
        state.counters["longest_shown_gap_ms"] = longestGap;
        state.counters["gaps_over_20ms"] = longGaps;
        state.counters["redrawn_percent"] = drawn > 0 ? 100 * redrawn / drawn : 0;
        state.counters["damage_rects"] = drawn > 0 ? rects / drawn : 0;
        state.counters["swapped_with_damage_percent"] = drawn > 0 ? 100 * damageSwaps / drawn : 0;
        state.counters["rss_MiB"] = residentMiB();
    }
}

void registerScreens() {
    const auto add = [](const std::string& name, int screen, double look, int game) {
        benchmark::RegisterBenchmark(("BM_Process/" + name).c_str(),
                                     [=](benchmark::State& st) { runScreen(st, screen, look, game); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    };
    add("Menu", 0, 0, -1);
    add("GameSelect", 1, 0, -1);
    for (int k = 0; k < tg::kGameCount; ++k) {
        const std::string name = tg::kGameTable[kPlays[k].gameIndex].name;
        add(name + "Playing", 2 + 2 * k, kPlays[k].lookSeconds, kPlays[k].gameIndex);
        add(name + "Paused", 3 + 2 * k, 0, -1);
    }
    add("MenuAfterTheGames", 2 + 2 * tg::kGameCount, 0, -1);
}

const bool kRegistered = (registerScreens(), true);

} // namespace
