// A group of animations runs its follow-up once, when the last one has ended.

#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Node.h"
#include "tests/engine/core/SceneFixture.h"

namespace {

using namespace eng;

class AnimationGroupTest : public coretest::SceneFixture {
protected:
    Node* node() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

TEST_F(AnimationGroupTest, TheFollowUpRunsOnceAfterTheLongestAnimation) {
    int followUps = 0;
    {
        AnimationGroup group([&] { ++followUps; });
        group.run(node(), MoveTo::create(0.1f, {10, 0}));
        // The longest animation is started second, not last, so the follow-up has to depend on all
        // three ending (frames 6, 15 and 30) and not on the order of the run calls.
        group.run(node(), MoveTo::create(0.5f, {10, 0}));
        group.run(node(), ScaleTo::create(0.25f, 2));
        EXPECT_EQ(group.started(), 3);
    } // the group object may go; its completion steps keep the counters
    step(29);
    EXPECT_EQ(followUps, 0);
    step(1);
    EXPECT_EQ(followUps, 1);
    step(60);
    EXPECT_EQ(followUps, 1);
}

TEST_F(AnimationGroupTest, AnEmptyGroupRunsItsFollowUpAtOnceOnlyWhenAsked) {
    int followUps = 0;
    AnimationGroup group([&] { ++followUps; });
    step(10);
    EXPECT_EQ(followUps, 0);
    group.runIfEmpty();
    // The repeated call must add nothing, because the follow-up has already run.
    group.runIfEmpty();
    EXPECT_EQ(followUps, 1);

    AnimationGroup busy([&] { ++followUps; });
    busy.run(node(), DelayTime::create(0.1f));
    busy.runIfEmpty();
    EXPECT_EQ(followUps, 1) << "a started group waits for its animations";
    step(8);
    EXPECT_EQ(followUps, 2);
}

TEST_F(AnimationGroupTest, ARemovedNodeNeverCompletesAndAFollowUpMayStartTheNextGroup) {
    int firstDone = 0, secondDone = 0;
    Node* gone = node();
    AnimationGroup first([&] { ++firstDone; });
    first.run(node(), DelayTime::create(0.1f));
    first.run(gone, DelayTime::create(0.2f));
    // The removed node's delay never ends, so the group stays one completion short. The 30 frames
    // below are well past the 12 that delay would have taken.
    gone->removeFromParent();
    step(30);
    EXPECT_EQ(firstDone, 0) << "the scene the follow-up would act on is going away";

    Node* chained = node();
    AnimationGroup second([&] {
        ++secondDone;
        // This group is a local of the follow-up and is gone when it returns, yet its animation
        // still completes. The two moves take 6 frames each, one after the other, so 20 frames are
        // enough for both counts.
        AnimationGroup third([&] { ++secondDone; });
        third.run(chained, MoveBy::create(0.1f, {1, 0}));
    });
    second.run(chained, MoveBy::create(0.1f, {1, 0}));
    step(20);
    EXPECT_EQ(secondDone, 2);
}

} // namespace
