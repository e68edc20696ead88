// The shell as a player walks it: cold launch to the first menu frame, and a long walk
// menu -> game select -> back -> exit dialog -> no, watching resident memory.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Runtime.h"

namespace {

// Drives the application headless through its Runtime, timing a cold launch and then repeating a
// menu walk 500 times to see whether resident memory keeps growing. The walk finds buttons by node
// name in the scene being shown, taps their centres, and advances the clock between inputs so that
// scene changes and dialogs can play out. Each walk is meant to end on the menu where it began,
// which lets it be repeated on one Runtime.
long residentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // The second statm field counts pages: with 4,096-byte pages, 10,000 of them are 40,000 KiB. A
    // failed read gives 0.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

eng::RuntimeOptions options() {
    eng::RuntimeOptions o;
    o.assetRoot = TG_ASSET_ROOT;
    o.storePath = (std::filesystem::temp_directory_path() / "tg-bench-shell.store").string();
    o.startHook = &eng::applicationStartHook;
    return o;
}

eng::Node* find(eng::Node* n, const std::string& name) {
    if (n->getName() == name) return n;
    for (eng::Node* c : n->getChildren())
        if (eng::Node* f = find(c, name)) return f;
    return nullptr;
}

void tapNamed(eng::Runtime& rt, const std::string& name) {
    eng::Scene* s = eng::Director::getInstance()->getRunningScene();
    // During a transition the running scene is the transition itself, so the button is looked for
    // in the scene coming in.
    if (auto* t = dynamic_cast<eng::TransitionScene*>(s)) s = t->getInScene();
    eng::Node* n = s ? find(s, name) : nullptr;
    // A missing name is passed over silently, so the walk carries on without that tap.
    if (!n) return;
    eng::Size size = n->getContentSize();
    // The centre is taken in the node's own space and carried to world space, so parents' offsets
    // and scales count.
    rt.tap(n->getNodeToWorldTransform().apply({size.width / 2, size.height / 2}));
}

// Launch to the first frame of the main menu (headless: building, fonts and pictures; no drawing), cold:
// every picture is decoded again.
void BM_LaunchToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied with the clock stopped, so that only the fresh decoding is charged to the
        // launch.
        eng::TextureCache::getInstance().removeAll();
        state.ResumeTiming();
        eng::Runtime rt(options());
        rt.launch();
        rt.step(1);
    }
}
BENCHMARK(BM_LaunchToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void walkOnce(eng::Runtime& rt) {
    rt.advance(0.6f);
    tapNamed(rt, "play");
    rt.advance(0.7f);
    rt.keyReleased(eng::KeyCode::KEY_BACK);
    rt.advance(0.7f);
    rt.keyReleased(eng::KeyCode::KEY_BACK); // the exit dialog
    rt.advance(0.4f);
    tapNamed(rt, "no");
    rt.advance(0.4f);
}

void BM_ShellWalkMemory(benchmark::State& state) {
    for (auto _ : state) {
        eng::Runtime rt(options());
        rt.launch();
        for (int i = 0; i < 50; ++i) walkOnce(rt);
        // The first 50 walks let caches fill, so growth is judged over the next 450: 40,000 KiB
        // rising to 41,000 is 2.5 percent.
        long after50 = residentKiB();
        for (int i = 50; i < 500; ++i) walkOnce(rt);
        long after500 = residentKiB();
        state.counters["rss_after_50_KiB"] = static_cast<double>(after50);
        state.counters["rss_after_500_KiB"] = static_cast<double>(after500);
        state.counters["growth_percent"] = after50 > 0 ? 100.0 * (after500 - after50) / after50 : 0;
    }
}
BENCHMARK(BM_ShellWalkMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
