/*
 * Each test builds a small layout, launches a body at a known speed and advances long enough for
 * the expected contact to have happened. It then checks velocity, position and the pairs recorded
 * by the fixture's listener. Parameterised suites cover masks, damping and scaling, while the
 * single tests cover callbacks that change the world during a step, fast bodies, and bodies that
 * follow their nodes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Action.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/ParamName.h"

namespace {

using eng::Node;
using eng::PhysicsBody;
using eng::Size;
using eng::Vec2;
using physicstest::Masks;
using physicstest::PhysicsFixture;

class PhysicsWorldTest : public PhysicsFixture {};

TEST_F(PhysicsWorldTest, ElasticWallMirrorsAShotAndKeepsItsSpeed) {
    // A bubble-like shot against a side wall, as the shooter games fire it.
    addStaticBox({425, 400}, {50, 1000});
    Node* shot = addCircle({225, 300}, 21);
    float a = eng::degreesToRadians(40);
    // At 40 degrees this is about (689, 579) units per second.
    shot->getPhysicsBody()->setVelocity(Vec2(std::cos(a), std::sin(a)) * 900);
    // The wall's left face is at 425 - 25 = 400, so the shot's centre turns back at 379. That is
    // 154 units away, about 0.22 s, which leaves the rest of the 0.4 s for the way back.
    advance(0.4f);
    Vec2 v = shot->getPhysicsBody()->getVelocity();
    EXPECT_NEAR(v.length(), 900, 9);
    EXPECT_LT(v.x, 0) << "the shot comes back";
    // Negating x undoes the mirroring, so a perfect reflection gives the launch angle of 40
    // degrees again.
    EXPECT_NEAR(eng::radiansToDegrees(std::atan2(v.y, -v.x)), 40, 0.5);
    EXPECT_LT(shot->getPositionX(), 400 - 21) << "the node follows its body";
}

// A shot flies right through a static box whose masks and listener answer vary.
struct MaskCase {
    const char* name;
    Masks shot, target;
    bool answer;
    // The number of pairs the listener is told of, which is independent of whether the bodies
    // bounce.
    size_t reported;
    bool collides;
};

class PhysicsMaskTest : public PhysicsFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(PhysicsMaskTest, ReportsAndCollidesAsTheMasksSay) {
    const MaskCase& c = GetParam();
    // Has to be set before advance, because the listener reads it during the step.
    answer = c.answer;
    Node* target = addStaticBox({300, 400}, {40, 200}, c.target);
    Node* shot = addCircle({100, 400}, 20, c.shot);
    shot->getPhysicsBody()->setVelocity({600, 0});
    // Unhindered, the shot covers 360 units and ends at 460, well past the box, which spans 280 to
    // 320. A colliding shot touches at x = 260 after about 0.27 s and is on its way back by the
    // end.
    advance(0.6f);
    EXPECT_EQ(reportsWith(target), c.reported);
    // Together with the line above, this shows that no pair without the target was recorded.
    EXPECT_EQ(reports.size(), c.reported);
    if (c.collides) {
        EXPECT_LT(shot->getPhysicsBody()->getVelocity().x, 0);
        EXPECT_LT(shot->getPositionX(), 300);
    } else {
        EXPECT_FLOAT_EQ(shot->getPhysicsBody()->getVelocity().x, 600);
        EXPECT_GT(shot->getPositionX(), 400);
    }
}

// Read together, the rows give the rules. A pair is reported only if each body's category is in
// the other's contact test mask, and it collides only if each category is in the other's collision
// mask. A shared non-zero group overrides the collision masks: positive collides, negative does
// not. Different groups fall back to the masks. A listener that returns false cancels the
// collision, but the report still counts.
INSTANTIATE_TEST_SUITE_P(
    Masks, PhysicsMaskTest,
    ::testing::Values(
        // shot {category, collision, contact test, group}, target {...}, answer, reports, collides
        MaskCase{"ReportedAndPassesThrough", {1, 0, 1, 0}, {1, 0, 1, 0}, true, 1, false},
        MaskCase{"CollidesUnreportedLikeAWall", {1, 1, 1, 0}, {1, 1, 0, 0}, true, 0, true},
        MaskCase{"CollidesAndReported", {1, 1, 1, 0}, {1, 1, 1, 0}, true, 1, true},
        MaskCase{"DeclinedByTheListener", {1, 1, 1, 0}, {1, 1, 1, 0}, false, 1, false},
        MaskCase{"NoCollisionMaskPassesAWall", {1, 0, 1, 0}, {1, 1, 0, 0}, true, 0, false},
        MaskCase{"CategoryOutsideEveryMask", {2, 1, 1, 0}, {1, 1, 1, 0}, true, 0, false},
        MaskCase{"AllMasksZero", {0, 0, 0, 0}, {1, 1, 1, 0}, true, 0, false},
        MaskCase{"SharedPositiveGroupCollides", {1, 0, 0, 1}, {1, 0, 0, 1}, true, 0, true},
        MaskCase{"SharedNegativeGroupNeverCollides", {1, 1, 0, -1}, {1, 1, 0, -1}, true, 0, false},
        MaskCase{"DifferentGroupsUseTheMasks", {1, 0, 1, 1}, {1, 0, 1, 2}, true, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, NodeRemovedInsideItsCallbackIsNeverReportedAgain) {
    // Two targets on the same spot: the shot begins touching both in the same step.
    Masks ghost{1, 0, 1, 0};
    // Both targets are static, so they do not report each other although they overlap; the total
    // of one report relies on that.
    addCircle({300, 400}, 20, ghost)->getPhysicsBody()->setDynamic(false);
    addCircle({300, 400}, 20, ghost)->getPhysicsBody()->setDynamic(false);
    Node* shot = addCircle({100, 400}, 20, ghost);
    shot->getPhysicsBody()->setVelocity({900, 0});
    onContact = [&](eng::PhysicsContact& c) {
        // The shot can be on either side of the contact.
        Node* s = c.getNodeA() == shot ? c.getNodeA() : c.getNodeB();
        EXPECT_EQ(s, shot);
        // Removed in the middle of the step, while the contact with the second target is still
        // due. That one must not reach the listener with a node that has left the scene.
        s->removeFromParent();
        return false;
    };
    // The shot touches at x = 260, after 160 units or about 0.18 s, so the contact falls just
    // within these 12 frames.
    advance(0.2f);
    EXPECT_EQ(reportsWith(shot), 1u);
    // The two that remain are the static targets.
    EXPECT_EQ(world->getBodies().size(), 2u) << "the removed node's body left the world";
    advance(0.5f); // the node is deleted at the end of its frame; the world steps on
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PhysicsWorldTest, CallbackMayStopABodyAndTakeItsShapes) {
    // As a bubble coming to rest: stopped and stripped in the callback, then moved by an action.
    Node* grid = addCircle({300, 400}, 20, {1, 0, 1, 0});
    grid->getPhysicsBody()->setDynamic(false);
    Node* shot = addCircle({100, 400}, 20, {1, 0, 1, 0});
    shot->getPhysicsBody()->setVelocity({900, 0});
    onContact = [&](eng::PhysicsContact&) {
        PhysicsBody* b = shot->getPhysicsBody();
        b->setVelocity({});
        b->resetForces();
        b->applyImpulse({});
        b->applyTorque(0);
        // Shapes are taken away while the step is still handling a contact of one of them, which
        // the world has to survive.
        b->removeAllShapes();
        // With a duration of zero the move is completed by a later action update, not inside this
        // callback.
        shot->runAction(eng::MoveTo::create(0, {300, 350}));
        return false;
    };
    advance(0.3f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(shot->getPhysicsBody()->getVelocity(), Vec2());
    EXPECT_EQ(shot->getPosition(), Vec2(300, 350));
    // The body still follows its node although it has no shapes left.
    EXPECT_EQ(shot->getPhysicsBody()->getPosition(), Vec2(300, 350));
    // A second shot passes where the first one rests: the shapeless body touches nothing.
    Node* next = addCircle({100, 350}, 20, {1, 0, 1, 0});
    next->getPhysicsBody()->setVelocity({900, 0});
    // The old callback would act on `shot` again; without one the listener falls back to `answer`.
    onContact = nullptr;
    advance(0.5f);
    EXPECT_EQ(reportsWith(shot), 1u);
}

// Damping d multiplies the velocity by (1 - d / 120) on each of the 120 steps of a second, whatever
// the frame rate.
struct DampingCase {
    float damping, fps;
};

class PhysicsDampingTest : public PhysicsFixture, public ::testing::WithParamInterface<DampingCase> {};

TEST_P(PhysicsDampingTest, SpeedAfterOneSecondIsTheProductOfTheSteps) {
    Node* ball = addCircle({100, 400}, 17.5f, {1, 1, 1, 0}, {1, 1, 0});
    ball->getPhysicsBody()->setLinearDamping(GetParam().damping);
    ball->getPhysicsBody()->setVelocity({300, 0});
    // At 144 fps there are fewer steps than frames, so some frames run no step, yet the second
    // must still hold 120 of them.
    advance(1, GetParam().fps);
    // Damping 1 leaves 300 * (119/120)^120, about 110, and damping 3 about 14. Damping 500 would
    // give a factor of -3.17; the clamp makes it 0, so the ball stops instead of reversing.
    float factor = std::clamp(1 - GetParam().damping / 120, 0.0f, 1.0f);
    float expected = 300 * std::pow(factor, 120.0f);
    // The fixed 1e-3 leaves some tolerance when the expected speed is 0.
    EXPECT_NEAR(ball->getPhysicsBody()->getVelocity().length(), expected, expected * 0.01f + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Damping, PhysicsDampingTest,
                         ::testing::Values(DampingCase{1, 60}, DampingCase{1, 30}, DampingCase{1, 144},
                                           DampingCase{3, 60}, DampingCase{500, 60}),
                         [](const auto& info) {
                             return "damping" + tgtest::numberName(info.param.damping) + "_at" +
                                    tgtest::numberName(info.param.fps) + "fps";
                         });

TEST_F(PhysicsWorldTest, FastCueBallPassesMomentumAlongATouchingRow) {
    constexpr float r = 17.5f;
    constexpr eng::PhysicsMaterial ball{1, 1, 0};
    Masks all{1, 1, 1, 0};
    Node* cue = addCircle({60, 400}, r, all, ball);
    std::vector<Node*> row;
    // Centres are exactly one diameter, 35, apart (200, 235, 270 and so on), so the balls touch
    // from the start without overlapping.
    for (int i = 0; i < 5; ++i) row.push_back(addCircle({200 + 2 * r * i, 400}, r, all, ball));
    cue->getPhysicsBody()->setVelocity({2000, 0});
    float mass = cue->getPhysicsBody()->getMass();
    for (int frame = 0; frame < 12; ++frame) {
        // One frame at a time, so that the order of the balls is checked after each. The cue ball
        // moves about 33 units a frame, nearly its own diameter.
        advance(1.0f / 60);
        float prev = cue->getPositionX();
        for (Node* n : row) {
            // Allows one unit of overlap out of a diameter of 35.
            EXPECT_GT(n->getPositionX() - prev, 2 * r - 1) << "balls never overlap or pass, frame " << frame;
            prev = n->getPositionX();
        }
    }
    float momentum = cue->getPhysicsBody()->getVelocity().x * mass;
    for (Node* n : row) momentum += n->getPhysicsBody()->getVelocity().x * n->getPhysicsBody()->getMass();
    // All balls have the same material and radius; the sum may drift by one percent.
    EXPECT_NEAR(momentum, 2000 * mass, 20 * mass);
    float last = row.back()->getPhysicsBody()->getVelocity().x;
    // No ball may be faster than the last one, or it would run into those ahead.
    for (Node* n : row) EXPECT_LE(n->getPhysicsBody()->getVelocity().x, last);
    EXPECT_GT(last, 1000) << "most of the momentum reaches the far end";
}

TEST_F(PhysicsWorldTest, FastBallDoesNotPassAThinCushion) {
    Node* cushion = Node::create();
    // The node stays at its default position, so the vertices are world coordinates.
    cushion->setPhysicsBody(
        PhysicsBody::createPolygon({{300, 200}, {304, 200}, {304, 600}, {300, 600}}, {0, 1, 0}));
    cushion->getPhysicsBody()->setDynamic(false);
    physicstest::applyMasks(cushion->getPhysicsBody(), {1, 1, 0, 0});
    scene->addChild(cushion);
    Node* ball = addCircle({100, 400}, 17.5f, {1, 1, 1, 0}, {1, 1, 0});
    // At 120 steps a second this is about 33 units a step against a cushion 4 wide, so the centre
    // could jump from one side to the other within a single step.
    ball->getPhysicsBody()->setVelocity({4000, 300});
    advance(0.1f);
    EXPECT_LT(ball->getPositionX(), 300);
    EXPECT_LT(ball->getPhysicsBody()->getVelocity().x, 0);
}

// Two circles 30 apart: one of radius 10, the other of radius 25 under some scale.
struct ScaleCase {
    const char* name;
    // An `actionScale` of 0 means that no action is run.
    float ownScale, parentScale, actionScale;
    // Whether the circles touched at any time, not whether they touch at the end: the shrinking
    // row is reported before it shrinks.
    bool touches;
};

class PhysicsScaleTest : public PhysicsFixture, public ::testing::WithParamInterface<ScaleCase> {};

// Unscaled, the radii add up to 35 and reach across the gap of 30. At 0.7 the big circle has
// radius 17.5, and 27.5 falls short.
TEST_P(PhysicsScaleTest, NodeScaleScalesTheBody) {
    const ScaleCase& c = GetParam();
    Masks ghost{1, 0, 1, 0};
    Node* parent = Node::create();
    parent->setScale(c.parentScale);
    scene->addChild(parent);
    // Dividing by the parent's scale keeps the circle at (200, 400) in the world, so only its size
    // differs between the rows.
    Node* big = addCircle(Vec2(200, 400) / c.parentScale, 25, ghost, physicstest::kElastic, parent);
    big->setScale(c.ownScale);
    addCircle({230, 400}, 10, ghost)->getPhysicsBody()->setDynamic(false);
    advance(0.1f);
    if (c.actionScale > 0) {
        // Growing from 0.7, the circles meet once the scale passes 0.8, where 25 * 0.8 + 10 = 30.
        big->runAction(eng::ScaleTo::create(0.2f, c.actionScale));
        advance(0.3f);
    }
    EXPECT_EQ(reports.size(), c.touches ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Scale, PhysicsScaleTest,
                         ::testing::Values(ScaleCase{"Unscaled", 1, 1, 0, true},
                                           ScaleCase{"OwnScale", 0.7f, 1, 0, false},
                                           ScaleCase{"ParentScale", 1, 0.7f, 0, false},
                                           ScaleCase{"GrownByAnAction", 0.7f, 1, 1, true},
                                           ScaleCase{"ShrunkByAnAction", 1, 1, 0.7f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, BodyFollowsItsNodeAndItsParent) {
    Node* table = Node::create();
    table->setPosition(50, 60);
    scene->addChild(table);
    Node* ball = addCircle({100, 100}, 10, {1, 1, 1, 0}, physicstest::kElastic, table);
    advance(1.0f / 60);
    // The parent's offset is added: 50 + 100 and 60 + 100.
    EXPECT_EQ(ball->getPhysicsBody()->getPosition(), Vec2(150, 160));
    ball->runAction(eng::MoveBy::create(0.1f, {20, 0}));
    // The parent moves while the ball's own action runs, so the body has to combine both: the ball
    // goes from 100 to 120 within a parent now at the origin.
    table->setPosition(0, 0);
    advance(0.2f);
    EXPECT_NEAR(ball->getPhysicsBody()->getPosition().x, 120, 1e-3);
    EXPECT_NEAR(ball->getPhysicsBody()->getPosition().y, 100, 1e-3);
    // A turned node turns its box: a wide box turned upright blocks a shot moving right at its height.
    Node* post = addStaticBox({300, 400}, {200, 20}, {1, 1, 0, 0});
    // Upright, the box covers x from 290 to 310 and y from 300 to 500. Lying flat it would only
    // reach y = 410, and the shot at 460 would pass over it.
    post->setRotation(90);
    Node* shot = addCircle({200, 460}, 10, {1, 1, 1, 0});
    shot->getPhysicsBody()->setVelocity({600, 0});
    advance(0.3f);
    EXPECT_LT(shot->getPhysicsBody()->getVelocity().x, 0);
}

} // namespace
