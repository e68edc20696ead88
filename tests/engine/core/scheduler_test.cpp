/*
 * Advances a scene frame by frame and checks when timers, updates, actions and queued functions
 * run. The callbacks write into locals captured by reference, and step(n) runs n frames, sixty to
 * a second. Nodes are attached to the scene before their work is expected to run.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"
#include "tests/engine/core/SceneFixture.h"

namespace {

using coretest::SceneFixture;
using eng::Node;

class SchedulerTest : public SceneFixture {};

TEST_F(SchedulerTest, IntervalsRepeatsAndDelaysCountWholeFrames) {
    Node* n = Node::create();
    scene->addChild(n);
    int every = 0, limited = 0, once = 0;
    n->schedule([&](float) { ++every; }, "every");
    // Due every 0.5 seconds, about frames 30, 60 and 90: one call after 59 frames and three in the
    // end.
    n->schedule([&](float) { ++limited; }, "limited", 0.5f, 2); // first call + 2 repeats
    n->scheduleOnce([&](float) { ++once; }, 1.0f, "once");
    step(59);
    EXPECT_EQ(every, 59);
    EXPECT_EQ(limited, 1);
    EXPECT_EQ(once, 0);
    step(1);
    EXPECT_EQ(once, 1);
    step(120);
    EXPECT_EQ(limited, 3);
    EXPECT_EQ(once, 1);
    n->unschedule("every");
    step(5);
    // 59 + 1 + 120 frames make 180; the five after unschedule add nothing.
    EXPECT_EQ(every, 180);
    EXPECT_FALSE(n->isScheduled("every"));
}

TEST_F(SchedulerTest, ActionsRunBeforeUpdateAndUpdateBeforeTimers) {
    struct Probe : Node {
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back("update"); }
    };
    std::vector<std::string> log;
    auto* p = eng::createNode<Probe>();
    p->log = &log;
    scene->addChild(p);
    // Timer, update and action are registered in the reverse of the expected order, so the log
    // shows the scheduler's order and not that of registration.
    p->schedule([&](float) { log.push_back("timer"); }, "t");
    p->scheduleUpdate();
    p->runAction(eng::CallFunc::create([&] { log.push_back("action"); }));
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"action", "update", "timer"}));
}

TEST_F(SchedulerTest, PausedNodesFreezeAndAStoppedDirectorRunsNothingButTheQueue) {
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "t");
    step(2);
    n->pause();
    step(5);
    EXPECT_EQ(ticks, 2);
    // The node is resumed before the director stops, so a count that stays at 2 below is the
    // director's doing.
    n->resume();
    auto* d = eng::Director::getInstance();
    d->stopAnimation();
    bool queued = false;
    d->getScheduler()->performFunctionInMainThread([&] { queued = true; });
    step(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(queued);
    d->startAnimation();
    step(1);
    EXPECT_EQ(ticks, 3);
}

TEST_F(SchedulerTest, WorkFromOtherThreadsRunsOnTheMainThreadInOrder) {
    std::vector<int> got;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i)
            eng::Director::getInstance()->getScheduler()->performFunctionInMainThread(
                [&got, i] { got.push_back(i); });
    });
    // All 100 functions are queued by now, yet got is empty because only a step on this thread
    // runs them. Each carries its own copy of i.
    t.join();
    EXPECT_TRUE(got.empty());
    step();
    ASSERT_EQ(got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(got[i], i);
}

TEST_F(SchedulerTest, ANodeDeletedWhileOthersRunIsSkipped) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int bTicks = 0;
    // a removes b during the frame; b is deleted only at frame end, and its work stops at once.
    a->scheduleOnce([&](float) { b->removeFromParent(); }, 0, "kill");
    // This timer is due from the first frame on, but a was scheduled earlier and removes b before
    // its turn, so not even one tick is counted.
    b->schedule([&](float) { ++bTicks; }, "tick");
    step(3);
    EXPECT_EQ(bTicks, 0);
}

} // namespace
