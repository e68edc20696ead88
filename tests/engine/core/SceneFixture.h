#pragma once
// A running scene on a plain 450x800 view, stepped by hand with 1/60 s frames; the director is purged after.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace coretest {

// A purged director on a plain 450x800 view (no window, no drawing).
inline void resetDirectorWithPlainView() {
    auto* d = eng::Director::getInstance();
    d->purge();
    auto view = std::make_unique<eng::GLView>("test", eng::Size(450, 800));
    view->setDesignResolutionSize(450, 800, eng::ResolutionPolicy::FixedHeight);
    d->setOpenGLView(std::move(view));
}

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetDirectorWithPlainView();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { eng::Director::getInstance()->purge(); }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(1.0f / 60);
    }

    eng::Scene* scene = nullptr;
};

} // namespace coretest
