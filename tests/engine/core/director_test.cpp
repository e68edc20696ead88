/*
 * Checks how the view fits a design size to a phone's frame, and how the director swaps scenes.
 * Scenes that write each lifecycle call to a shared log let the tests compare the exact order of
 * entering, finishing, leaving and cleanup. A replacement is only queued by the call and takes
 * effect in the next step, so each test steps before it looks at the result. Transitions are
 * followed to their end, interrupted by another scene, and purged half way.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/TransitionScene.h"
#include "tests/engine/core/SceneFixture.h"
#include "tests/support/ParamName.h"

namespace {

using namespace eng;

// A frame in pixels, the side held fixed, and the visible area expected in design units.
struct FitCase {
    float frameW, frameH;
    ResolutionPolicy policy;
    float visibleW, visibleH;
};

class FitPolicyTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPolicyTest, GrowsTheFreeSideToAWholeUnit) {
    auto c = GetParam();
    GLView view("test", {c.frameW, c.frameH});
    // The fixed side sets the scale and the other side grows. For 720 x 1281 with fixed width the
    // scale is 720 / 450 = 1.6, and 1281 / 1.6 = 800.625 is rounded up to 801.
    view.setDesignResolutionSize(450, 800, c.policy);
    EXPECT_FLOAT_EQ(view.getVisibleSize().width, c.visibleW);
    EXPECT_FLOAT_EQ(view.getVisibleSize().height, c.visibleH);
    EXPECT_EQ(view.getVisibleOrigin(), Vec2(0, 0));
    // The top-left frame pixel is the top-left of the visible area (within the rounding of the grown side).
    Vec2 topLeft = view.frameToView({0, 0});
    EXPECT_NEAR(topLeft.x, 0, 0.5);
    // Frame y runs down from the top while view y runs up, so frame row 0 maps to the visible
    // height. At 1281 pixels the result may differ from 801 by the 0.375 added in rounding, hence
    // the tolerance.
    EXPECT_NEAR(topLeft.y, c.visibleH, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Phones, FitPolicyTest,
                         ::testing::Values(FitCase{1080, 1920, ResolutionPolicy::FixedHeight, 450, 800},
                                           FitCase{1080, 2340, ResolutionPolicy::FixedWidth, 450, 975},
                                           FitCase{1536, 2048, ResolutionPolicy::FixedHeight, 600, 800},
                                           FitCase{450, 800, ResolutionPolicy::FixedHeight, 450, 800},
                                           FitCase{720, 1281, ResolutionPolicy::FixedWidth, 450, 801}),
                         [](const auto& info) {
                             return tgtest::numberName(info.param.frameW) + "x" +
                                    tgtest::numberName(info.param.frameH);
                         });

// Records the lifecycle of scenes by name.
struct LoggedScene : Scene {
    // Not owned: the log must outlive the scene, which still writes to it while being released.
    std::vector<std::string>* log;
    std::string id;
    LoggedScene(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
    // The base call runs first and the entry is written after it, so the log shows the order in
    // which the calls complete.
    void onEnter() override { Scene::onEnter(), log->push_back(id + ".enter"); }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish(), log->push_back(id + ".finish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart(), log->push_back(id + ".start");
    }
    void onExit() override { Scene::onExit(), log->push_back(id + ".exit"); }
    void cleanup() override { Scene::cleanup(), log->push_back(id + ".cleanup"); }
};

class DirectorTest : public coretest::SceneFixture {
protected:
    std::vector<std::string> log; // outlives the scenes, which are released in TearDown
};

TEST_F(DirectorTest, ReplaceSceneSwapsAtTheNextFrameInTheDocumentedOrder) {
    auto* a = createNode<LoggedScene>(&log, "a");
    auto* d = Director::getInstance();
    // The fixture's own scene is replaced here. It is a plain Scene and writes nothing, so the log
    // begins with a.
    d->replaceScene(a);
    step();
    auto* b = createNode<LoggedScene>(&log, "b");
    d->replaceScene(b);
    // The call only queued b, so a is still running until the next step.
    EXPECT_EQ(d->getRunningScene(), a);
    step();
    EXPECT_EQ(d->getRunningScene(), b);
    // In a plain replacement the old scene is gone, cleanup included, before the new one enters.
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.finish", "a.start", "a.exit", "a.cleanup",
                                             "b.enter", "b.finish"}));
}

TEST_F(DirectorTest, ATransitionRunsItsDurationIgnoresInputAndHandsOver) {
    auto* d = Director::getInstance();
    auto* a = createNode<LoggedScene>(&log, "a");
    d->replaceScene(a);
    step();
    log.clear();
    auto* b = createNode<LoggedScene>(&log, "b");
    d->replaceScene(TransitionScene::create(0.5f, b, 27));
    step();
    ASSERT_NE(dynamic_cast<TransitionScene*>(d->getRunningScene()), nullptr);
    // Unlike a plain replacement, b enters while a is still on stage, and a has only been told
    // that its exit began.
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "b.enter"}));
    EXPECT_FALSE(d->getEventDispatcher()->isEnabled());
    // The step above put the transition on stage. Its 0.5 s then takes 30 more frames, so after 29
    // it must still be running.
    step(29);
    EXPECT_NE(d->getRunningScene(), b);
    step(1);
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    // The old scene exits before the new one is told the transition has finished, and its cleanup
    // comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "b.enter", "a.exit", "b.finish", "a.cleanup"}));
    step(); // the old scene and the transition are released without touching b
    EXPECT_TRUE(b->isRunning());
}

TEST_F(DirectorTest, APlainReplaceHalfWayThroughATransitionEntersTheNewScene) {
    auto* d = Director::getInstance();
    auto* a = createNode<LoggedScene>(&log, "a");
    d->replaceScene(a);
    step();
    d->replaceScene(TransitionScene::create(0.5f, createNode<LoggedScene>(&log, "b"), 27));
    step(2);
    // Cleared in mid transition, so the entries counted below come only from the interruption and
    // what follows.
    log.clear();
    auto* c = createNode<LoggedScene>(&log, "c");
    int updates = 0;
    c->schedule([&updates](float) { ++updates; }, "probe");
    d->replaceScene(c);
    step(60);
    ASSERT_EQ(d->getRunningScene(), c);
    EXPECT_TRUE(c->isRunning());
    // Two frames of slack out of 60 allow for the swap itself.
    EXPECT_GE(updates, 58) << "the new scene gets its updates";
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    // a and b leave with the transition; c enters once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "c.enter"), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "b.exit"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "a.exit"), log.end());
}

TEST_F(DirectorTest, PurgeDuringATransitionReleasesBothScenes) {
    auto* d = Director::getInstance();
    d->replaceScene(TransitionScene::create(0.5f, createNode<LoggedScene>(&log, "b"), 2));
    // Five frames of a 30-frame transition leave both scenes alive and input switched off, and
    // purge has to undo all of it. TearDown purges again, so purge must also work when nothing is
    // running.
    step(5);
    d->purge();
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->poolSize(), 0u);
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
}

} // namespace
