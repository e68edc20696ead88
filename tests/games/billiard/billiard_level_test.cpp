// The billiards game on its layer: layout, aiming, the power bar and the shot, potting, the cue ball on a
// pocket, settling, the timed result, pause, the space bar, moves, and whole games through the frame.

#include "tests/ui/ShellFixture.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/widgets/Button.h"
#include "games/billiard/CBilliardLevel.h"
#include "tests/games/SoakTable.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using tg::TablePoint;
namespace bl = tg::billiard;

// Played both when the shoot button is pressed and when a ball drops into a pocket, so tests that
// count it clear the recorded sounds first.
const char* const kClick = "my/sound/btn.mp3";
// Counted only to show that it stays silent: the tests expect zero plays of it even after balls
// have collided.
const char* const kHit = "my/sound/pz.mp3";

// The game on a rack of the test's size, with the clock at the test's hand.
class TestBilliard : public tg::CBilliardLevel {
public:
    // Static because createLevelScene builds the layer itself and leaves no moment to set a member
    // on the object. It must be set before the scene is created, and it keeps its value from one
    // test to the next, so every path that opens a TestBilliard sets it anew.
    static inline int nextRack = bl::kRackSize;
    // A name of its own tells this layer apart from the real game's, which the refresh test relies
    // on when it waits for "CBilliardLevel".
    std::string getClassName() const override { return "TestBilliard"; }
    using CLevelFrame::setElapsed;

protected:
    int rackSize() const override { return nextRack; }
};

// Shared steps for the tests below. Positions come in two systems: balls, pockets and cue live in
// table coordinates, while touches need view coordinates, so a table point goes through onTable()
// before it is tapped. Angles are in degrees clockwise from straight up: 0 is up the table, 90
// right, -90 left and 180 down.
class BilliardLevelTest : public ShellTest {
protected:
    // Boots the shell, opens the game on a rack of the given size and returns its layer. The
    // pointer belongs to the scene opened here; after a change of scene, ask level() again.
    tg::CBilliardLevel* start(int rack = bl::kRackSize, eng::Size frame = {450, 800}) {
        boot(frame);
        tg::g_ePlayType = tg::kGameBilliard;
        TestBilliard::nextRack = rack;
        eng::Director::getInstance()->replaceScene(
            tg::createLevelScene<TestBilliard>(tg::SceneKind::WithPhysics));
        // One frame has to run before the layer is looked up, since level() asks for the current
        // one.
        h->step(1);
        return level();
    }
    // Looks the layer up afresh on each call; null when the current layer is not a billiards game.
    tg::CBilliardLevel* level() { return dynamic_cast<tg::CBilliardLevel*>(layer()); }
    // Null for a game opened through the menu or by "refresh", as those create the real class and
    // not the test's.
    TestBilliard* testLevel() { return dynamic_cast<TestBilliard*>(layer()); }
    int clicks() { return countSounds(h->sounds(), "play", kClick); }
    int hits() { return countSounds(h->sounds(), "play", kHit); }
    // A table point in view coordinates.
    eng::Vec2 onTable(TablePoint p) { return level()->table()->convertToWorldSpace({p.x, p.y}); }
    TablePoint cueBallAt() { return tg::CBilliardLevel::tablePoint(level()->cueBall()); }
    float cueSpeed() { return level()->cueBall()->getPhysicsBody()->getVelocity().length(); }
    // Sends one phase of a touch at the button's centre plus `offset`. The button is 87 wide and
    // high, so an offset of 200 is well outside it.
    void touchShoot(eng::TouchPhase phase, eng::Vec2 offset = {}) {
        const eng::Vec2 c = tgtest::Harness::centreOf(level()->shootButton()) + offset;
        h->touch(phase, c.x, c.y);
    }
    // Puts rack ball `i` and then the cue ball on the way into `pocket` (`ballGap` and `cueGap` from it along
    // `axis`, its mouth's direction into the table) and returns the angle that drives the ball in.
    float lineUp(int i, TablePoint pocket, eng::Vec2 axis, float ballGap = 100, float cueGap = 250) {
        // Made a unit vector so that the gaps are true distances. For example {40, -44} has length
        // 59.5 and becomes about (0.67, -0.74), which puts a ball with gap 100 at 67 right of and
        // 74 below the pocket. A zero axis would divide by zero.
        axis = axis * (1 / axis.length());
        level()->balls()[i]->setPosition(eng::Vec2(pocket.x, pocket.y) + axis * ballGap);
        level()->cueBall()->setPosition(eng::Vec2(pocket.x, pocket.y) + axis * cueGap);
        // Cue ball, rack ball and pocket now lie on one line, so aiming at the pocket hits the
        // ball full on. With the default gaps the two centres are 150 apart, which leaves 115
        // between the balls' edges.
        return bl::cueAngleToward(cueBallAt(), pocket);
    }
    // Steps until the balls come to rest (or the game ends); false if they never do.
    bool untilRest(float seconds = 15) {
        // A frame is a sixtieth of a second, so the default limit is 900 frames. At least one
        // frame runs before the first look.
        for (int f = 0; f < seconds * 60; ++f) {
            h->step(1);
            // Striking counts as movement: between the release and the hit the balls still lie
            // still, and testing ballsMoving() alone would report rest before the shot had begun.
            // A finished game returns at once, even with balls still rolling.
            if (level()->isGameOver() || (!level()->ballsMoving() && !level()->striking())) return true;
        }
        return false;
    }
    // The dialog the frame puts over the level, found by its tag; null while none is open.
    tg::CPopDlg* dialog() { return dynamic_cast<tg::CPopDlg*>(level()->getChildByTag(tg::kPopTag)); }
};

// The one test that goes in through the menu, and so runs the real class rather than TestBilliard.
// It ties the tile to the game's index, its score key and a scene that has physics.
TEST_F(BilliardLevelTest, OpensFromItsTileOnTheSecondPageWithAPhysicsWorld) {
    boot();
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    // The page dot that leads to the second page; the tile tapped below is on that page, so the
    // tap must wait until the page has turned.
    eng::Node* dot = h->scene()->getChildren()[0]->getChildByTag(200);
    ASSERT_NE(dot, nullptr);
    const eng::Vec2 d = tgtest::Harness::centreOf(dot);
    h->tap(d.x, d.y);
    h->advance(1);
    h->tap(333.33f, 590.8f); // "Billiard", the right tile of the first row
    ASSERT_TRUE(waitFor("CBilliardLevel"));
    EXPECT_EQ(tg::g_ePlayType, tg::kGameBilliard);
    EXPECT_EQ(level()->scoreKeyName(), "score_9");
    EXPECT_NE(h->scene()->getPhysicsWorld(), nullptr);
    // Elapsed time, then the best; the dash stands where no best is stored yet. After a finished
    // game the last test finds the number there.
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "0 / -");
}

class BilliardLayout : public BilliardLevelTest, public ::testing::WithParamInterface<eng::Size> {};

TEST_P(BilliardLayout, TableRightOfTheStripWithTheBarAboveTheButtonAndTheRackAboveTheCueBall) {
    auto* l = start(bl::kRackSize, GetParam());
    const float x0 = tg::g_vStart.x, viewH = tg::g_viewSize.height;
    eng::Sprite* table = l->table();
    // The table is 343 wide and sits against the right edge of the 450 wide play area, which
    // leaves the strip of 107 on the left for the bar and the button.
    EXPECT_EQ(table->getPosition(), eng::Vec2(x0 + 450 - 171.5f, (viewH - 150) / 2));
    const float top = table->getPositionY() + 320, bottom = table->getPositionY() - 320;

    // Strip of 107: bar 77 x 538 from the table's top, square button of 87 on the table's bottom line.
    EXPECT_EQ(l->bar()->getContentSize(), eng::Size(77, 538));
    EXPECT_EQ(l->bar()->getPosition(), eng::Vec2(x0 + 53.5f, top - 269));
    EXPECT_EQ(l->bar()->getBoundingBox().getMaxY(), top);
    EXPECT_EQ(l->fill()->getContentSize(), eng::Size(77, 10));
    EXPECT_EQ(l->fill()->getBoundingBox().getMinY(), 0) << "grows from the bar's bottom";
    EXPECT_EQ(l->shootButton()->getContentSize(), eng::Size(87, 87));
    EXPECT_EQ(l->shootButton()->getPosition(), eng::Vec2(x0 + 53.5f, bottom + 43.5f));
    // Of the table's height of 640 the bar takes 538 and the button 87, so a gap of 15 remains
    // between them.
    EXPECT_LT(l->shootButton()->getBoundingBox().getMaxY(), l->bar()->getBoundingBox().getMinY());
    EXPECT_EQ(l->shootButton()->getTitleText(), "shoot");
    EXPECT_LT(viewH - l->panelHeight(), viewH) << "panel exists";
    EXPECT_LE(top, viewH - l->panelHeight()) << "the table stays under the panel";

    // Cue ball, rack and cue.
    EXPECT_EQ(l->cueBall()->getPosition(), eng::Vec2(171.5f, 182));
    EXPECT_FLOAT_EQ(l->cueBall()->getScale(), 0.7f);
    ASSERT_EQ(l->balls().size(), 15u);
    EXPECT_EQ(l->balls()[0]->getPosition(), eng::Vec2(171.5f, 420));
    EXPECT_EQ(l->balls()[14]->getFileName(), "my/bubble/2/5.png");
    // Counted by node name. The cue ball is named "bai_qiu", so it does not add to the 15.
    int pockets = 0, balls = 0;
    for (eng::Node* c : table->getChildren()) {
        pockets += c->getName() == "dong";
        balls += c->getName() == "ball";
    }
    EXPECT_EQ(pockets, 6);
    EXPECT_EQ(balls, 15);
    EXPECT_EQ(l->cue()->getPosition(), l->cueBall()->getPosition());
    // An anchor above 1 lies beyond the cue's top end, so the cue can sit at the cue ball's
    // position, turn about the ball's centre and still keep its tip clear of it.
    EXPECT_FLOAT_EQ(l->cue()->getAnchorPoint().y, 1 + 19.5f / 320);
    EXPECT_EQ(l->cue()->getRotation(), 0);
    // The first aim: straight up to touch the apex ball.
    EXPECT_EQ(l->aim().target, 0);
    // The ghost is where the cue ball's centre will be when it touches the target: the apex ball
    // at 420 less one ball diameter of 35.
    EXPECT_NEAR(l->aim().ghost.y, 385, 1e-3);
    EXPECT_FALSE(l->aimDrawing()->getVertices().empty());
}

INSTANTIATE_TEST_SUITE_P(Frames, BilliardLayout,
                         ::testing::Values(eng::Size(450, 800), eng::Size(600, 1200), eng::Size(1000, 800)),
                         [](const auto& info) {
                             // Cast to int because std::to_string of a float gives "450.000000",
                             // and a dot is not allowed in a GoogleTest parameter name. The first
                             // frame becomes "F450x800".
                             return "F" + std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

TEST_F(BilliardLevelTest, TouchingTheTableTurnsTheCueAndTouchesOffItDoNot) {
    auto* l = start();
    // At the cue ball's own height of 182, so the direction is exactly to the right and the angle
    // exactly 90.
    const eng::Vec2 right = onTable({300, 182});
    h->tap(right.x, right.y);
    EXPECT_FLOAT_EQ(l->cueAngle(), 90);
    EXPECT_FLOAT_EQ(l->cue()->getRotation(), 90);
    EXPECT_EQ(l->wallCode(), bl::kWallRight);
    // With no ball in the way the ghost stops at the cushion, one ball radius of 17.5 short of
    // 302.
    EXPECT_NEAR(l->aim().ghost.x, 284.5f, 1e-3);
    EXPECT_NEAR(l->aim().ghost.y, 182, 1e-3);

    // The table begins 107 to the right of g_vStart.x, so 5 is on the strip and the cue must keep
    // its angle.
    h->tap(tg::g_vStart.x + 5, 400); // the strip left of the table
    EXPECT_FLOAT_EQ(l->cueAngle(), 90);

    const eng::Vec2 left = onTable({60, 182});
    h->tap(left.x, left.y);
    EXPECT_NEAR(l->cueAngle(), -90, 1e-4);
    EXPECT_EQ(l->wallCode(), bl::kWallLeft);
}

TEST_F(BilliardLevelTest, ADragTurnsTheAimFinelyByLessThanATapWhereItEnds) {
    auto* l = start();
    ASSERT_FLOAT_EQ(l->cueAngle(), 0);
    // Rightwards is across the upward aim to its right: it turns clockwise, by the way the finger went.
    const eng::Vec2 from = onTable({100, 500}), mid = onTable({200, 500}), to = onTable({300, 500});
    h->touch(eng::TouchPhase::Began, from.x, from.y);
    EXPECT_FLOAT_EQ(l->cueAngle(), 0) << "a finger put down does not turn the cue";
    h->touch(eng::TouchPhase::Moved, mid.x, mid.y);
    h->touch(eng::TouchPhase::Ended, to.x, to.y);
    const float dragged = l->cueAngle();
    // The finger went 200 units across the aim, counted from where it was put down and not from
    // the cue ball.
    EXPECT_NEAR(dragged, 200 * tg::CBilliardLevel::kDragDegreesPerUnit, 0.05f);
    EXPECT_FLOAT_EQ(l->cue()->getRotation(), l->cueAngle());
    h->tap(to.x, to.y);
    // The tap points the cue from (171.5, 182) straight at (300, 500), which is atan(128.5 / 318),
    // about 22 degrees.
    EXPECT_GT(l->cueAngle(), 2 * dragged) << "the same tap turns it much further";
    // A finger that wanders less than the slop still taps.
    const eng::Vec2 near = onTable({171.5f, 500}), wobble = onTable({175, 500});
    // The wobble is 3.5 units. As a tap it aims at a point right above the cue ball, which brings
    // the angle from the last tap back to 0.
    h->touch(eng::TouchPhase::Began, near.x, near.y);
    h->touch(eng::TouchPhase::Moved, wobble.x, wobble.y);
    h->touch(eng::TouchPhase::Ended, near.x, near.y);
    EXPECT_NEAR(l->cueAngle(), 0, 1e-4);
}

TEST_F(BilliardLevelTest, TheCueIsDrawnOverTheTableOnlyNeverOverTheControls) {
    auto* l = start();
    ASSERT_TRUE(l->playMove("aim 100")); // the cue reaches back over the power bar
    EXPECT_EQ(h->find("cue"), l->cue());
    auto* clip = dynamic_cast<eng::ClippingNode*>(l->cue()->getParent());
    ASSERT_NE(clip, nullptr) << "it is clipped";
    EXPECT_EQ(clip->getParent(), l->table());
    ASSERT_NE(clip->getStencil(), nullptr);
    // The stencil's box is in the clipping node's coordinates; the expected rectangle starts at 0,
    // 0 and has the table's size, so the cue is cut at the table's edges whatever way it points.
    const eng::Rect shape = clip->getStencil()->getBoundingBox();
    EXPECT_EQ(shape, eng::Rect(0, 0, l->table()->getContentSize().width, l->table()->getContentSize().height))
        << "to the table's own rectangle";
}

TEST_F(BilliardLevelTest, HoldingShootSweepsTheBarAndTheReleaseStrikesWithTheFill) {
    auto* l = start();
    h->clearSounds();
    touchShoot(eng::TouchPhase::Began);
    EXPECT_EQ(clicks(), 1);
    h->advance(0.5f);
    // The fill starts at 10 and grows by 800 a second: 10 + 0.5 * 800 = 410.
    EXPECT_FLOAT_EQ(l->powerBar().fill(), 410);
    EXPECT_FLOAT_EQ(l->fill()->getContentSize().height, 410);
    touchShoot(eng::TouchPhase::Ended);
    EXPECT_TRUE(l->striking());
    EXPECT_EQ(cueSpeed(), 0) << "the cue pulls back first";
    h->step(1);
    // The cue points up, so back from the ball is downwards, under the ball's y of 182.
    EXPECT_LT(l->cue()->getPositionY(), 182) << "drawn back below the ball";
    h->advance(0.06f);
    EXPECT_TRUE(l->ballsMoving());
    EXPECT_FALSE(l->striking());
    // Speed is proportional to the fill, with a full bar of 538 giving 2000, so 410 gives about
    // 1524. The lower bound of nine tenths leaves room for the damping of the first steps.
    const float speed = 410 * 2000.0f / 538;
    const eng::Vec2 v = l->cueBall()->getPhysicsBody()->getVelocity();
    EXPECT_NEAR(v.x, 0, 1);
    EXPECT_GT(v.y, speed * 0.9f);
    EXPECT_LE(v.y, speed);
    // The strike puts the bar back to its least fill, so the next charge starts from 10 again.
    EXPECT_EQ(l->powerBar().fill(), 10);
    EXPECT_EQ(l->fill()->getContentSize().height, 10);
    EXPECT_FALSE(l->cue()->isVisible());
    EXPECT_TRUE(l->aimDrawing()->getVertices().empty());
    EXPECT_FALSE(l->shootButton()->isEnabled());

    // Rolling: aiming touches and the button do nothing.
    const eng::Vec2 right = onTable({300, 100});
    // This point would turn the cue far from 0 if the touch were taken; the same tap after the
    // balls have come to rest does turn it.
    h->tap(right.x, right.y);
    EXPECT_FLOAT_EQ(l->cueAngle(), 0);
    EXPECT_FALSE(l->playMove("aim 30"));
    EXPECT_EQ(hits(), 0) << "collisions make no sound";

    ASSERT_TRUE(untilRest());
    EXPECT_TRUE(l->cue()->isVisible());
    EXPECT_EQ(l->cue()->getPosition(), l->cueBall()->getPosition());
    EXPECT_TRUE(l->shootButton()->isEnabled());
    EXPECT_FALSE(l->aimDrawing()->getVertices().empty());
    EXPECT_EQ(cueSpeed(), 0);
    for (eng::Sprite* b : l->balls()) EXPECT_EQ(b->getPhysicsBody()->getVelocity(), eng::Vec2());
    h->tap(right.x, right.y);
    EXPECT_NE(l->cueAngle(), 0) << "aiming again";
}

TEST_F(BilliardLevelTest, AReleaseOffTheButtonDoesNotShootAndTheBarSweepsOnUntilAReleaseOnIt) {
    auto* l = start();
    touchShoot(eng::TouchPhase::Began);
    touchShoot(eng::TouchPhase::Moved, {0, 200});
    touchShoot(eng::TouchPhase::Ended, {0, 200});
    EXPECT_FALSE(l->striking());
    EXPECT_TRUE(l->powerBar().charging());
    // From 10 the bar needs 528 / 13.33, so 40 frames with the last one cut off at 538. The other
    // 20 of the 60 frames lead down to about 271.
    h->advance(1); // up to 538 and down again
    // Up to full (the turn clamps to it in the frame that passes it), then down for the rest.
    EXPECT_NEAR(l->powerBar().fill(), 538 - 20 * 800.0f / 60, 1e-3);
    EXPECT_FALSE(l->powerBar().rising());
    // The bar is already charging here, so this press does not have to start it; the release on
    // the button ends the charge and strikes.
    touchShoot(eng::TouchPhase::Began);
    touchShoot(eng::TouchPhase::Ended);
    EXPECT_TRUE(l->striking());
    EXPECT_FALSE(l->powerBar().charging());
}

TEST_F(BilliardLevelTest, ATouchOnTheTableDuringTheStrikeTurnsTheShot) {
    auto* l = start();
    touchShoot(eng::TouchPhase::Began);
    h->advance(0.5f);
    touchShoot(eng::TouchPhase::Ended);
    ASSERT_TRUE(l->striking());
    // Tapped after the release but before the hit. The strike began at angle 0, so a ball moving
    // right shows that the direction is read at the hit, not at the release.
    const eng::Vec2 right = onTable({300, 182});
    h->tap(right.x, right.y);
    EXPECT_FLOAT_EQ(l->cueAngle(), 90) << "the cue still aims while it strikes";
    h->advance(0.06f);
    ASSERT_TRUE(l->ballsMoving());
    const eng::Vec2 v = l->cueBall()->getPhysicsBody()->getVelocity();
    EXPECT_GT(v.x, 1000) << "the ball leaves along the aim of the moment it is struck";
    EXPECT_NEAR(v.y, 0, 1);
}

TEST_F(BilliardLevelTest, TheWeakestShotIsOverAtTheFirstCheck) {
    auto* l = start();
    // Power 0 is not speed 0: it stands for the bar's least fill of 10, which gives 2000 * 10 /
    // 538, about 37 units a second. The shot must still pass through the rolling state and be
    // ended by a settling check.
    ASSERT_TRUE(l->playMove("shoot 0 0"));
    h->advance(0.06f + 1.0f / 60);
    ASSERT_TRUE(l->ballsMoving());
    EXPECT_NEAR(cueSpeed(), 2000.0f * 10 / 538, 2) << "less a few steps of damping";
    h->advance(0.05f + 1.0f / 60);
    EXPECT_FALSE(l->ballsMoving());
    EXPECT_EQ(cueSpeed(), 0);
    EXPECT_LT(cueBallAt().y - 182, 3);
}

TEST_F(BilliardLevelTest, APottedBallShrinksIntoItsPocketWithAClickAndTheLastEndsTheGameAtRest) {
    auto* l = start(1);
    // Kept to look at the ball while it sinks. It is read in the first frame in which a ball
    // sinks, when the ball is still in the list, and not after it has been removed.
    eng::Sprite* ball = l->balls()[0];
    const float angle = lineUp(0, bl::kPockets[1], {1, 0}); // level into the left middle pocket
    h->clearSounds();
    ASSERT_TRUE(l->playMove("shoot " + std::to_string(angle) + " 0.6"));
    bool sank = false;
    for (int f = 0; f < 300 && !l->balls().empty(); ++f) {
        h->step(1);
        // Looks once, in the first frame of the drop: name, velocity and shapes have to change
        // right there, while the game goes on until the balls have settled.
        if (!sank && l->sinkingBalls() > 0) {
            sank = true;
            EXPECT_EQ(ball->getName(), "sinking");
            EXPECT_EQ(clicks(), 1) << "the drop clicks";
            EXPECT_EQ(ball->getPhysicsBody()->getVelocity(), eng::Vec2());
            EXPECT_TRUE(ball->getPhysicsBody()->getShapes().empty()) << "touches nothing in the hole";
            EXPECT_FALSE(l->isGameOver());
        }
    }
    ASSERT_TRUE(sank);
    ASSERT_TRUE(l->balls().empty());
    for (eng::Node* c : l->table()->getChildren())
        EXPECT_TRUE(c->getName() != "ball" && c->getName() != "sinking") << "removed from the table";
    // The rest records must shrink together with the list of balls; the soak check compares the
    // two sizes.
    EXPECT_TRUE(l->restWatch().balls().empty());
    EXPECT_EQ(hits(), 0);
    ASSERT_TRUE(untilRest());
    EXPECT_TRUE(l->isGameOver());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
    // The result is the elapsed time cut down to whole seconds.
    EXPECT_EQ(store().getIntegerForKey("score_9", 0), static_cast<int>(l->elapsed()));
}

TEST_F(BilliardLevelTest, TwoBallsDroppingTogetherBothLeaveAndTheGameEndsOnlyAtTheCheckAfter) {
    auto* l = start(2);
    // Angle 180 sends the cue ball down the table, and at its weakest, so it stays out of the way
    // of the two balls placed below.
    ASSERT_TRUE(l->playMove("shoot 180 0")); // a weak shot starts the settling checks
    h->advance(0.1f);
    ASSERT_TRUE(l->ballsMoving());
    // Position and velocity for each ball: the first heads for the top left corner, the second for
    // the bottom right. Both have the same speed and a similar way to go, so their drops overlap.
    const std::pair<TablePoint, eng::Vec2> drops[] = {{{60, 580}, {-300, 300}}, {{290, 60}, {300, -300}}};
    for (int i = 0; i < 2; ++i) {
        l->balls()[i]->setPosition(drops[i].first.x, drops[i].first.y);
        l->balls()[i]->getPhysicsBody()->setVelocity(drops[i].second);
    }
    int frames = 0;
    while (l->sinkingBalls() < 2 && frames++ < 60) h->step(1);
    ASSERT_EQ(l->sinkingBalls(), 2) << "both in the same frame";
    EXPECT_EQ(l->balls().size(), 2u) << "in the list until they have shrunk";
    // Long enough for both to finish shrinking, which is when they leave the list and the count of
    // sinking balls returns to 0.
    h->advance(0.17f);
    EXPECT_TRUE(l->balls().empty());
    EXPECT_EQ(l->sinkingBalls(), 0);
    // The empty table alone does not end the game; the next settling check does, and two seconds
    // are plenty for it.
    ASSERT_TRUE(untilRest(2));
    EXPECT_TRUE(l->isGameOver());
}

TEST_F(BilliardLevelTest, TheCueBallRunningIntoAPocketReboundsAndStaysInPlay) {
    auto* l = start();
    const TablePoint pocket = bl::kPockets[2]; // bottom left
    ASSERT_TRUE(l->playMove("shoot " + std::to_string(bl::cueAngleToward(cueBallAt(), pocket)) + " 0.4"));
    // The smallest distance between the centres of cue ball and pocket, sampled once a frame.
    // Contact is at 8 + 17.5 = 25.5, and the 2 added below allow for a closest point that falls
    // between two frames.
    float nearest = 1e9f;
    for (int f = 0; f < 120; ++f) {
        h->step(1);
        const TablePoint c = cueBallAt();
        nearest = std::min(nearest, std::hypot(c.x - pocket.x, c.y - pocket.y));
    }
    EXPECT_LT(nearest, 8 + 17.5f + 2) << "it reached the pocket";
    ASSERT_TRUE(untilRest());
    EXPECT_EQ(l->cueBall()->getParent(), l->table());
    EXPECT_EQ(l->cueBall()->getName(), "bai_qiu");
    EXPECT_FALSE(l->cueBall()->getPhysicsBody()->getShapes().empty());
    // At rest it must be outside the contact distance, so it has bounced off and is not stuck in
    // the pocket.
    EXPECT_GT(std::hypot(cueBallAt().x - pocket.x, cueBallAt().y - pocket.y), 8 + 17.5f);
    EXPECT_TRUE(l->cue()->isVisible());
}

// A best time in the store, a finishing time in seconds, and the dialog and stored time that must
// follow. A lower time is better.
struct FinishCase {
    const char* name;
    int storedBest;
    float finish;
    int popType;
    int storedAfter;
};
// Does not use start(), which boots and opens the game in one go: the best has to be stored
// between these two steps.
class BilliardFinish : public BilliardLevelTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(BilliardFinish, TheLastBallsTimeIsARecordOnlyWhenItBeatsTheBest) {
    const FinishCase& c = GetParam();
    boot();
    store().setIntegerForKey("score_9", c.storedBest);
    tg::g_ePlayType = tg::kGameBilliard;
    // With no ball to pot, the game is finished at its first settling check, and the test can
    // choose the time freely.
    TestBilliard::nextRack = 0;
    eng::Director::getInstance()->replaceScene(
        tg::createLevelScene<TestBilliard>(tg::SceneKind::WithPhysics));
    h->step(1);
    testLevel()->setElapsed(c.finish);
    // Called directly instead of waiting for a shot to settle, so the clock still shows the time
    // just set.
    level()->CheckStop(0); // nothing on the table, all at rest
    EXPECT_TRUE(level()->isGameOver());
    EXPECT_EQ(tg::g_ePopType, c.popType);
    EXPECT_EQ(store().getIntegerForKey("score_9", 0), c.storedAfter);
}

// 63.9 beats 64 and is stored as 63. 64.2 also cuts down to 64, which is no improvement, so the
// old best stays. 42.7 is stored as 42.
INSTANTIATE_TEST_SUITE_P(Times, BilliardFinish,
                         ::testing::Values(FinishCase{"JustUnderTheBest", 64, 63.9f, tg::kPopRecord, 63},
                                           FinishCase{"JustOverTheBest", 64, 64.2f, tg::kPopFailure, 64},
                                           FinishCase{"FirstFinish", 99999, 42.7f, tg::kPopRecord, 42}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BilliardLevelTest, BallsRollAndDropBehindThePauseDialogWhileTheClockStands) {
    auto* l = start(1);
    const float angle = lineUp(0, bl::kPockets[0], {40, -44}); // along the top left corner's mouth
    ASSERT_TRUE(l->playMove("shoot " + std::to_string(angle) + " 0.6"));
    // Pauses while the cue is still striking, so the hit, the roll, the drop and the last check
    // all take place behind the dialog.
    h->key(6);
    ASSERT_TRUE(l->isPaused());
    const float clock = l->elapsed();
    touchShoot(eng::TouchPhase::Began);
    touchShoot(eng::TouchPhase::Ended);
    EXPECT_FALSE(l->powerBar().charging()) << "the dialog takes the touches";
    h->advance(6);
    EXPECT_EQ(l->elapsed(), clock);
    EXPECT_TRUE(l->balls().empty());
    EXPECT_TRUE(l->isGameOver()) << "the settling check ran behind the dialog";
    EXPECT_FALSE(l->isPaused());
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
}

TEST_F(BilliardLevelTest, TheClockRunningOutWhileBallsRollEndsTheGameAndTheCueStaysAway) {
    auto* l = start();
    ASSERT_TRUE(l->playMove("shoot 0 1"));
    h->advance(0.2f);
    // A hundredth of a second before the limit, so the next frame, a sixtieth long, passes it
    // while balls are rolling.
    testLevel()->setElapsed(tg::CLevelFrame::kMaxElapsedSeconds - 0.01f);
    h->step(1);
    ASSERT_TRUE(l->isGameOver());
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    // The game is already over, so this returns after a single frame. The five seconds that follow
    // give the balls time to settle, and the cue must not come back then.
    ASSERT_TRUE(untilRest());
    h->advance(5);
    EXPECT_FALSE(l->cue()->isVisible());
    EXPECT_FALSE(l->shootButton()->isEnabled());
}

TEST_F(BilliardLevelTest, TheSpaceBarHeldChargesAndItsReleaseShootsWithOneClick) {
    auto* l = start();
    h->clearSounds();
    // Sends the press alone, so that the key stays held while the bar fills; h->key() further down
    // brings the release.
    eng::Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(eng::KeyCode::KEY_SPACE);
    EXPECT_TRUE(l->powerBar().charging());
    h->advance(0.25f);
    // 10 + 0.25 * 800.
    EXPECT_FLOAT_EQ(l->powerBar().fill(), 210);
    h->key(static_cast<int>(eng::KeyCode::KEY_SPACE));
    EXPECT_TRUE(l->striking());
    // One click for press and release together, not one for each.
    EXPECT_EQ(clicks(), 1);
    h->advance(0.1f);
    EXPECT_TRUE(l->ballsMoving());
    eng::Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(eng::KeyCode::KEY_SPACE);
    EXPECT_FALSE(l->powerBar().charging()) << "no charging while balls roll";
    // The second press was refused and its key is still down. The balls must rest before the
    // release, or the refusal could be put down to their rolling.
    for (int i = 0; i < 60 * 30 && l->ballsMoving(); ++i) h->step(1);
    ASSERT_FALSE(l->ballsMoving());
    h->key(static_cast<int>(eng::KeyCode::KEY_SPACE));
    EXPECT_FALSE(l->striking()) << "the release of a press made while balls rolled strikes nothing";
}

TEST_F(BilliardLevelTest, MovesAimAndShootAndGarbageIsRefusedWithAMessage) {
    auto* l = start();
    std::vector<std::string> logged;
    // The sink refers to the local `logged`, so it has to be taken out again before the test
    // returns.
    eng::setLogSink([&](eng::LogLevel, const std::string& tag, const std::string& msg) {
        if (tag == "billiard") logged.push_back(msg);
    });
    // The first move has a known word but a power of 7, beyond the full power of 1; the second is
    // no known move. Each must leave one message and start nothing.
    EXPECT_FALSE(l->playMove("shoot 10 7"));
    EXPECT_FALSE(l->playMove("bank shot"));
    eng::setLogSink({});
    EXPECT_EQ(logged.size(), 2u);
    EXPECT_FALSE(l->striking());

    EXPECT_TRUE(l->playMove("aim 45"));
    EXPECT_FLOAT_EQ(l->cueAngle(), 45);
    // From (171.5, 182) a 45 degree line reaches x = 284.5 after 113 units, at y = 295, well below
    // the rack, so the right cushion is met first.
    EXPECT_NEAR(l->aim().ghost.x, 284.5f, 1e-3);
    EXPECT_TRUE(l->playMove("shoot -30 1"));
    EXPECT_FALSE(l->playMove("shoot 0 1")) << "one strike at a time";
    h->advance(0.06f);
    h->step(1);
    const eng::Vec2 v = l->cueBall()->getPhysicsBody()->getVelocity();
    // atan2 takes x first because angles count from straight up; this turns the velocity back into
    // the cue's angle.
    EXPECT_NEAR(std::atan2(v.x, v.y) * 180 / 3.14159265f, -30, 0.5f);
    // Full power is 2000 units a second; the margin of 100 is for damping.
    EXPECT_GT(v.length(), 1900);
}

// A real game on the full rack, played by the soak player, ends through the frame; "refresh" deals anew.
TEST_F(BilliardLevelTest, AFullRackPlayedToItsEndStoresTheTimeAndRefreshDealsAgain) {
    auto* l = start();
    // At most five minutes of play. The player is asked every frame and answers with an empty move
    // while the cue cannot aim, so a suggested move is expected to be accepted.
    for (int f = 0; f < 60 * 300 && !l->isGameOver(); ++f) {
        const std::string move = soak::suggestBilliard(l);
        if (!move.empty()) {
            ASSERT_TRUE(l->playMove(move)) << move;
        }
        h->step(1);
        // The consistency check runs on every eighth frame, which still catches states in the
        // middle of strikes, rolls and drops.
        if (f % 8 == 0) {
            ASSERT_EQ(soak::checkBilliard(l), "") << "frame " << f;
        }
    }
    ASSERT_TRUE(l->isGameOver());
    EXPECT_TRUE(l->balls().empty());
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
    const int stored = store().getIntegerForKey("score_9", 0);
    EXPECT_EQ(stored, static_cast<int>(l->elapsed()));
    h->key(6);
    EXPECT_FALSE(l->isPaused()) << "keys do nothing after the end";
    h->advance(0.5f);
    tapNode("refresh");
    // The finished layer calls itself "TestBilliard", so this name can only be the new game's. `l`
    // belongs to the old scene, hence level() from here on.
    ASSERT_TRUE(waitFor("CBilliardLevel"));
    EXPECT_EQ(level()->balls().size(), 15u);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "0 / " + std::to_string(stored));
}

} // namespace
