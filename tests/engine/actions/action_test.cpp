/*
 * Checks actions by counting frames: each step advances the director by 1/60 s, so a duration in
 * seconds becomes an exact number of frames, such as 30 for 0.5 s. Actions run on nodes in the
 * fixture's scene, and the tests read the node's properties between steps to see what has moved,
 * stopped or ended. The easing curves are tested as plain functions with no scene. The last group
 * covers actions marked ambient, which change in shared ticks instead of on every frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"
#include "tests/engine/core/SceneFixture.h"

namespace {

using coretest::SceneFixture;
using namespace eng;

class ActionTest : public SceneFixture {
protected:
    // The node must join the running scene, because actions on a node off stage do not advance.
    Node* node() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

TEST_F(ActionTest, AMoveEndsOnTheFrameWhereItsTimeHasElapsedAndItsCallbackRunsThen) {
    Node* n = node();
    uint64_t doneAt = 0;
    n->runAction(Sequence::create(MoveTo::create(0.5f, {100, 50}), CallFunc::create([&] {
                                      doneAt = Director::getInstance()->getTotalFrames();
                                  })));
    uint64_t start = Director::getInstance()->getTotalFrames();
    step(15);
    EXPECT_NEAR(n->getPositionX(), 50, 0.01) << "halfway after 0.25 s";
    // That makes 29 frames, or about 0.483 s, so the move must be just short of its end and the
    // callback must not have run.
    step(14);
    EXPECT_LT(n->getPositionX(), 100);
    EXPECT_EQ(doneAt, 0u);
    step(1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(doneAt, start + 30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeSoChainsDoNotDrift) {
    Node* n = node();
    int calls = 0;
    // Ten 0.1 s steps must end after exactly 60 frames.
    auto once = [&] {
        // Each pass takes 6 frames. If the time left over at the end of a pass were dropped,
        // rounding could add a frame here and there and ten passes would overrun 60 frames.
        return Sequence::create(MoveBy::create(0.1f, {1, 0}), CallFunc::create([&] { ++calls; }));
    };
    n->runAction(Repeat::create(once(), 10));
    // At 59 frames, about 0.983 s, nine passes are complete and the tenth is still moving.
    step(59);
    EXPECT_EQ(calls, 9);
    step(1);
    EXPECT_EQ(calls, 10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
}

TEST_F(ActionTest, SpawnRunsTogetherAndEndsWithTheLongest) {
    Node* n = node();
    n->runAction(
        Spawn::create(ScaleTo::create(0.2f, 2), FadeTo::create(0.5f, 0), RotateBy::create(0.5f, 90)));
    // Twelve frames are 0.2 s: the scale is done while the fade has run only two fifths of its
    // time. The next 18 frames reach 0.5 s, the longest part.
    step(12);
    EXPECT_FLOAT_EQ(n->getScale(), 2);
    EXPECT_GT(n->getOpacity(), 0);
    step(18);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_FLOAT_EQ(n->getRotation(), 90);
}

TEST_F(ActionTest, StopByTagPauseAndResume) {
    Node* n = node();
    auto a = MoveBy::create(1, {60, 0});
    // The tag is set before the action is moved into the node, as the local handle is given up
    // there.
    a->setTag(3);
    n->runAction(std::move(a));
    n->runAction(RotateBy::create(1, 60));
    step(10);
    n->stopActionByTag(3);
    // From here x must never change again: its move was stopped, not paused, so resuming must
    // bring back the rotation alone.
    float x = n->getPositionX();
    n->pauseActions();
    step(10);
    EXPECT_FLOAT_EQ(n->getPositionX(), x);
    float r = n->getRotation();
    n->resumeActions();
    step(10);
    EXPECT_FLOAT_EQ(n->getPositionX(), x);
    EXPECT_GT(n->getRotation(), r);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsGoingAndDiesWithItsNode) {
    Node* n = node();
    int calls = 0;
    // A pass lasts 0.25 s, or 15 frames, so 60 frames give 4 calls. Once the node is removed the
    // count must stay at 4.
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    step(60);
    EXPECT_EQ(calls, 4);
    n->removeFromParent();
    step(60);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, ActionsOnNodesOffStageWaitUntilTheyEnter) {
    Node* n = Node::create();
    Director::getInstance()->unpool(n); // held by the test while off stage
    n->runAction(MoveTo::create(0.1f, {10, 0}));
    // Three frames are half of the move's 0.1 s, yet nothing may move. After the node enters, six
    // frames complete the whole move.
    step(3);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    step(6);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
}

// One curve and its value at half time. The ends are 0 and 1 for every curve, so the middle value
// is what tells them apart: sineOut gives sin(45°) = 0.70711, and backOut gives more than 1
// because it overshoots.
struct EaseCase {
    const char* name;
    float (*curve)(float);
    float atHalf;
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, StartsAtZeroEndsAtOneAndHasItsShape) {
    auto c = GetParam();
    EXPECT_NEAR(c.curve(0), 0, 1e-5);
    EXPECT_NEAR(c.curve(1), 1, 1e-5);
    EXPECT_NEAR(c.curve(0.5f), c.atHalf, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseTest,
                         ::testing::Values(EaseCase{"sineIn", easeSineIn, 0.29289f},
                                           EaseCase{"sineOut", easeSineOut, 0.70711f},
                                           EaseCase{"sineInOut", easeSineInOut, 0.5f},
                                           EaseCase{"backOut", easeBackOut, 1.08769f},
                                           EaseCase{"bounceOut", easeBounceOut, 0.765625f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

using coretest::SceneFixture;

class AmbientTest : public SceneFixture {};

TEST_F(AmbientTest, AmbientPulsesChangeTogetherAboutTwentyTimesASecondAndKeepTheirTiming) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(ScaleTo::create(1.0f, 2.0f))->setAmbient(true);
    step(7); // the second starts part-way between two ticks
    b->runAction(
         RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 3.0f), ScaleTo::create(0.5f, 1.0f))))
        ->setAmbient(true);
    int changesB = 0, apart = 0;
    float lastA = a->getScaleX(), lastB = b->getScaleX();
    for (int i = 0; i < 60; ++i) {
        step(1);
        const bool movedA = a->getScaleX() != lastA, movedB = b->getScaleX() != lastB;
        changesB += movedB;
        // Frames are compared only while a still has an action. It ends 53 frames into this loop,
        // having had 7 before it, and b then goes on changing alone.
        apart += movedA != movedB && a->getNumberOfRunningActions() > 0;
        lastA = a->getScaleX(), lastB = b->getScaleX();
    }
    // One change every three frames gives 20 in 60.
    EXPECT_NEAR(changesB, 20, 1) << "over one second";
    EXPECT_EQ(apart, 0) << "ambient changes fall in the same frames";
    EXPECT_FLOAT_EQ(a->getScaleX(), 2.0f) << "a 1 s scale has ended one second after it started";
}

TEST_F(AmbientTest, APulseOnAHolderOfNoSizeMovesItsPicturesEdgesInWholePixels) {
    Node* holder = Node::create(); // as a slider's thumb holds its pictures
    Node* picture = Node::create();
    picture->setContentSize({31, 21});
    picture->setAnchorPoint({0.5f, 0.5f});
    holder->addChild(picture);
    scene->addChild(holder);
    holder->runAction(ScaleTo::create(1.0f, 0.9f, 1.1f))->setAmbient(true);
    // Scales are turned into frame pixels here, since whole pixels are what the edges must land
    // on.
    const eng::Vec2 ppu = scene->getFramePixelsPerUnit();
    int changes = 0;
    float last = holder->getScaleX();
    // Stops one frame before the action's full second, because its end value of 0.9 makes the
    // width 27.9 pixels at one pixel per unit, which is not whole.
    for (int i = 0; i < 59; ++i) {
        step(1);
        const float wide = holder->getScaleX() * 31 * ppu.x, high = holder->getScaleY() * 21 * ppu.y;
        // The picture is centred on the holder, so each edge lies half the width from the centre.
        // Half the width must be whole, and the width therefore changes two pixels at a time.
        EXPECT_NEAR(wide / 2, std::round(wide / 2), 1e-3) << "frame " << i;
        EXPECT_NEAR(high / 2, std::round(high / 2), 1e-3) << "frame " << i;
        changes += holder->getScaleX() != last;
        last = holder->getScaleX();
    }
    EXPECT_LT(changes, 5) << "about three two-pixel steps in a second";
}

TEST_F(AmbientTest, AnOrdinaryActionStillMovesEveryFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    float last = n->getPositionX();
    for (int i = 0; i < 30; ++i) {
        step(1);
        // The move covers one unit per frame, so a single frame without change would show that
        // ambient ticks had reached an ordinary action.
        EXPECT_GT(n->getPositionX(), last) << "frame " << i;
        last = n->getPositionX();
    }
}

} // namespace
