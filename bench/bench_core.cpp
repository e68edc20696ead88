// The engine core's hot paths: stepping a frame full of actions and looking nodes up by name.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/nodes/Scene.h"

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
