/*
 * Drives the director frame by frame through the scene fixture and checks which scheduled work
 * runs, in what order and when. The tests set up nodes, callbacks and actions, step a number of
 * frames, then compare counters or a log that the callbacks filled. The later part asks
 * secondsUntilChange how long a scene will stay as it is: a table of set-ups gives the expected
 * wait, and the last test holds that answer against two seconds of real frames. Callbacks capture
 * locals by reference, so those locals must outlive the stepping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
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
    n->schedule([&](float) { ++limited; }, "limited", 0.5f, 2); // first call + 2 repeats
    n->scheduleOnce([&](float) { ++once; }, 1.0f, "once");
    // Sixty steps make up one second. The half-second timer is due at frames 30, 60 and 90, so it
    // has run once by frame 59 and ends at three; the one-second timer is due at frame 60.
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
    // cannot come out right merely by following registration.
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
    n->resume();
    auto* d = eng::Director::getInstance();
    d->stopAnimation();
    bool queued = false;
    d->getScheduler()->performFunctionInMainThread([&] { queued = true; });
    step(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(queued);
    d->startAnimation();
    // One tick follows, not six: the five frames that went by while stopped are not made up.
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
    t.join();
    // The list has no lock because the queued functions run inside step on this thread, after the
    // join. Finding it empty here shows that none ran on the worker.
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
    // The count stays 0 only if a's timer comes first within the first frame; a is both added and
    // scheduled before b.
    b->schedule([&](float) { ++bTicks; }, "tick");
    step(3);
    EXPECT_EQ(bTicks, 0);
}

} // namespace

// How long a still scene stays still: what a resting loop sleeps on.
struct QuietCase {
    const char* name;
    std::function<void(eng::Scene*, Node*)> setup;
    double seconds; // expected wait once set up after a frame; infinity: nothing is due
};

const double kNever = std::numeric_limits<double>::infinity();

// Each wait counts from the end of one frame. In the ambient row ticks lie 1/20 s apart, which is
// three frames; one frame has gone by, so 1/30 s is left.
const QuietCase kQuietCases[] = {
    {"NothingScheduled", [](eng::Scene*, Node*) {}, kNever},
    {"UpdateEveryFrame", [](eng::Scene*, Node* n) { n->scheduleUpdate(); }, 0},
    {"RunningAction",
     [](eng::Scene*, Node* n) {
         n->runAction(eng::MoveBy::create(1, {10, 0}));
     },
     0},
    {"AmbientPulseWaitsForTheNextTick",
     [](eng::Scene*, Node* n) { n->runAction(eng::ScaleTo::create(1, 2))->setAmbient(true); },
     1.0 / 20 - 1.0 / 60},
    {"TimerInHalfASecond", [](eng::Scene*, Node* n) { n->scheduleOnce([](float) {}, 0.5f, "t"); }, 0.5},
    {"RepeatingTimer", [](eng::Scene*, Node* n) { n->schedule([](float) {}, "t", 0.25f); }, 0.25},
    {"PausedNodesTimer",
     [](eng::Scene*, Node* n) {
         n->scheduleOnce([](float) {}, 0.5f, "t");
         n->pause();
     },
     kNever},
    {"PausedActions",
     [](eng::Scene*, Node* n) {
         n->runAction(eng::MoveBy::create(1, {10, 0}));
         n->pauseActions();
     },
     kNever},
    {"WorkQueuedForTheMainThread",
     [](eng::Scene*, Node*) {
         eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {});
     },
     0},
    {"SceneChangePending",
     [](eng::Scene*, Node*) { eng::Director::getInstance()->replaceScene(eng::Scene::create()); }, 0},
};

// SceneFixture already brings the gtest Test base, so just the parameter interface is added;
// TestWithParam would bring in a second Test.
class SchedulerQuiet : public SceneFixture, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(SchedulerQuiet, SaysHowLongNothingCanChange) {
    Node* n = Node::create();
    scene->addChild(n);
    step();
    GetParam().setup(scene, n);
    // Asked before any further step, which would run the queued work, carry out the scene change
    // or use up part of a timer's wait.
    const double wait = eng::Director::getInstance()->secondsUntilChange();
    // Infinity minus infinity is NaN, which no tolerance covers, so the endless wait gets its own
    // check.
    if (std::isinf(GetParam().seconds))
        EXPECT_TRUE(std::isinf(wait)) << wait;
    else
        EXPECT_NEAR(wait, GetParam().seconds, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, SchedulerQuiet, ::testing::ValuesIn(kQuietCases),
                         [](const ::testing::TestParamInfo<QuietCase>& i) {
                             // The name becomes part of the test's name, so case names must be
                             // unique and hold just letters, digits and underscores.
                             return std::string(i.param.name);
                         });

TEST_F(SchedulerTest, NothingChangesInAFrameTheQuietTimeCovers) {
    // A clock ticking twice a second beside an ambient pulse: every frame that the wait says is still
    // must leave both exactly as they were, and both must still move when due.
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "clock", 0.5f);
    n->runAction(eng::RepeatForever::create(
                     eng::Sequence::create(eng::ScaleTo::create(0.7f, 2), eng::ScaleTo::create(0.7f, 1))))
        ->setAmbient(true);
    int still = 0, changed = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // A wait of one frame means that something is due in the very next step, so quiet asks for
        // more than 1/60 s. The extra millisecond keeps rounding from passing such a wait off as
        // quiet.
        const bool quiet = eng::Director::getInstance()->secondsUntilChange() > 1.0 / 60 + 1e-3;
        const int ticksBefore = ticks;
        const float scaleBefore = n->getScaleX();
        step();
        const bool moved = ticks != ticksBefore || n->getScaleX() != scaleBefore;
        if (quiet) {
            ++still;
            EXPECT_FALSE(moved) << "frame " << frame;
        }
        changed += moved;
    }
    // 120 frames are 2 s, so the half-second clock ticks 4 times. An ambient tick every third
    // frame leaves about 80 still frames and the clock may take a few of them, hence the looser
    // bound of 70.
    EXPECT_EQ(ticks, 4);
    EXPECT_GT(still, 70) << "two frames of three wait for the next ambient tick";
    EXPECT_GT(changed, 20);
}
