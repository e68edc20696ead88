// The engine core's hot paths: stepping a frame full of actions and looking nodes up by name.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"

namespace {

eng::Scene* freshScene() {
    auto* d = eng::Director::getInstance();
    d->purge();
    d->setOpenGLView(std::make_unique<eng::GLView>("bench", eng::Size(450, 800)));
    auto* scene = eng::Scene::create();
    d->runWithScene(scene);
    return scene;
}

// One frame with 10,000 nodes, each running a move.
void BM_FrameWith10kMovingNodes(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    for (int i = 0; i < 10000; ++i) {
        eng::Node* n = eng::Node::create();
        scene->addChild(n);
        n->runAction(eng::RepeatForever::create(eng::MoveBy::create(1.0f, {10, 5})));
    }
    auto* d = eng::Director::getInstance();
    d->step(1.0f / 60); // actions start stepping from the next frame
    for (auto _ : state) d->step(1.0f / 60);
    d->purge();
}
BENCHMARK(BM_FrameWith10kMovingNodes)->Unit(benchmark::kMillisecond);

void BM_FindChildByNameAmong1000(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    for (int i = 0; i < 1000; ++i) scene->addChild(eng::Node::create(), 0, "child_" + std::to_string(i));
    const std::string wanted = "child_999"; // the last one: the worst case of a scan
    for (auto _ : state) benchmark::DoNotOptimize(scene->getChildByName(wanted));
    eng::Director::getInstance()->purge();
}
BENCHMARK(BM_FindChildByNameAmong1000)->Unit(benchmark::kMicrosecond);

void BM_FindByTwoLevelPath(benchmark::State& state) {
    eng::Scene* scene = freshScene();
    eng::Node* last = nullptr;
    for (int i = 0; i < 1000; ++i) {
        last = eng::Node::create();
        scene->addChild(last, 0, "panel_" + std::to_string(i));
    }
    for (int i = 0; i < 1000; ++i) last->addChild(eng::Node::create(), 0, "label_" + std::to_string(i));
    const std::string path = "panel_999/label_999";
    for (auto _ : state) benchmark::DoNotOptimize(scene->getChildByPath(path));
    eng::Director::getInstance()->purge();
}
BENCHMARK(BM_FindByTwoLevelPath)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// A cascade that beats the best five times in one frame: five best-score writes, each atomic and durable
// (temporary file, fsync, rename, fsync of the folder), on the main thread. The store is the size of a
// player's: two switches and the best of every game and grid size.
void fillPlayersStore(const std::string& path) {
    auto& store = eng::UserDefault::getInstance();
    store.setFilePath(path);
    store.setBoolForKey("key_sound_bg", true);
    store.setBoolForKey("key_sound_other", true);
    for (int g = 0; g < 10; ++g) store.setIntegerForKey("score_" + std::to_string(g), 100 + g);
    for (int n = 3; n <= 6; ++n) store.setIntegerForKey("score_7_" + std::to_string(n), 99999);
}

// The same five writes, each saved on its own (as a write outside a frame is).
void BM_FiveBestScoreWritesOneByOne(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "tg-bench-store.txt").string();
    std::filesystem::remove(path);
    fillPlayersStore(path);
    auto& store = eng::UserDefault::getInstance();
    int score = 0;
    for (auto _ : state)
        for (int i = 0; i < 5; ++i) store.setIntegerForKey("score_0", ++score);
    std::filesystem::remove(path);
}
BENCHMARK(BM_FiveBestScoreWritesOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// Five writes in one frame, as the director batches them: one save at the frame's end.
void BM_FrameWithFiveBestScoreWrites(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "tg-bench-store.txt").string();
    std::filesystem::remove(path);
    fillPlayersStore(path);
    auto& store = eng::UserDefault::getInstance();
    int score = 0;
    for (auto _ : state) {
        eng::UserDefault::Batch frame;
        for (int i = 0; i < 5; ++i) store.setIntegerForKey("score_0", ++score);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_FrameWithFiveBestScoreWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
