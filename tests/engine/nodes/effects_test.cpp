/*
 * Runs particle bursts, a motion streak, drawn circles and a clipping node against the
 * process-wide director and checks the state they leave behind. The fixture purges the director
 * around each test, seeds the shared random stream and runs an empty scene. A test adds its node
 * to that scene, moves time on in whole steps of a sixtieth of a second, then reads particles,
 * points, colours or the scheduler's count. The circle tests need no steps, as they read the
 * vertices straight after the draw call.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Texture.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ParticleSystem.h"
#include "tests/support/ParamName.h"

using namespace eng;

namespace {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->purge();
        Random::shared().setSeed(7);
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override { Director::getInstance()->purge(); }
    void advance(float seconds) {
        // Time moves in whole frames, rounded to the nearest: 0.2 s is 12 steps and 1.0f / 60 is
        // one. Without the half, a product a hair under a whole number would lose a frame.
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) Director::getInstance()->step(1.0f / 60);
    }
    Scene* scene_ = nullptr;
};

// With both variances at zero each particle lives 0.3 s at a speed of 100, so the last one, born
// near 0.3 s, is gone by about 0.6 s. The tests choose their waiting times from these two limits.
// The caller has to add the system to a scene.
ParticleSystem* starBurst() {
    ParticleSystem* p = ParticleSystem::createFlower();
    p->setDuration(0.3f);
    p->setLife(0.3f), p->setLifeVar(0);
    p->setSpeed(100), p->setSpeedVar(0);
    p->setEmissionRate(100);
    return p;
}

// Keeps what a node reports when inspected, by key; a key reported twice keeps its last value.
// Text is dropped because no test here reads it.
struct Recorder : NodeInspector {
    std::map<std::string, double> numbers;
    std::map<std::string, bool> flags;
    void text(const char*, const std::string&) override {}
    void number(const char* k, double v) override { numbers[k] = v; }
    void boolean(const char* k, bool v) override { flags[k] = v; }
};

} // namespace

TEST_F(EffectsTest, StarBurstSpraysForItsDurationThenGoesQuiet) {
    ParticleSystem* p = starBurst();
    p->setPosition(100, 100);
    scene_->addChild(p);
    // 12 frames, still inside the 0.3 s of emission and before the first particle can die: about
    // 20 are out at 100 a second, so more than 10 is a loose bound.
    advance(0.2f);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->particleCount(), 10u);
    // Emitted particles move out at the set speed.
    for (const auto& q : p->getParticles()) EXPECT_LT(q.pos.distance({100, 100}), 0.3f * 100 + 5);
    // Now at 0.4 s: emission has ended, but the youngest particles still live, which is why
    // emitting and active are asked separately.
    advance(0.2f);
    EXPECT_FALSE(p->isEmitting());
    // At 0.8 s the last particle is dead too, and only then is the system expected to be inactive.
    advance(0.4f);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->particleCount(), 0u);
    Recorder r;
    p->inspect(r);
    EXPECT_FALSE(r.flags["active"]);

    // The node never left the scene, so a reset alone has to bring it back to life, without adding
    // it again.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    advance(0.1f);
    EXPECT_GT(p->particleCount(), 0u);
}

TEST_F(EffectsTest, StoppedBurstEmitsNothingUntilRestarted) {
    ParticleSystem* p = starBurst();
    // Stopped before it enters the scene: entering must not start it again.
    p->stopSystem();
    scene_->addChild(p);
    advance(0.5f);
    EXPECT_EQ(p->particleCount(), 0u);
    EXPECT_FALSE(p->isActive());
}

TEST_F(EffectsTest, SameSeedSameParticlesAndTheGamesStreamUntouched) {
    // Both streams are seeded on every run and the system is taken out at the end, so the second
    // run starts from the same state as the first. The positions are then compared as exact
    // floats.
    auto run = [&] {
        Random::effects().setSeed(42);
        Random::shared().setSeed(42);
        ParticleSystem* p = ParticleSystem::createFlower();
        scene_->addChild(p);
        advance(0.5f);
        std::vector<float> xs;
        for (const auto& q : p->getParticles()) xs.push_back(q.pos.x);
        p->removeFromParent();
        return xs;
    };
    auto a = run();
    // Two empty lists would be equal as well, and the comparison below would prove nothing.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, run());
    // The bursts drew nothing from the games' stream: it goes on as if no particle had been made.
    Random fresh(42);
    EXPECT_EQ(Random::shared().next(), fresh.next());
}

TEST_F(EffectsTest, AutoRemoveTakesAFinishedSystemOut) {
    ParticleSystem* p = starBurst();
    p->setAutoRemoveOnFinish(true);
    scene_->addChild(p);
    // Well past the 0.6 s the burst needs. From here on the test asks the scene and not p, since
    // nothing here keeps a removed system alive.
    advance(1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(EffectsTest, StreakAddsPointsOnlyPastTheMinimumSegmentAndFades) {
    // The cast gives the null a type, so the overload taking a texture is chosen. The streak fades
    // in 0.5 s and its minimum segment is 3.
    MotionStreak* m = MotionStreak::create(0.5f, 3, 32, Color3B::WHITE, static_cast<Texture2D*>(nullptr));
    m->setPosition(0, 0);
    scene_->addChild(m);
    advance(1.0f / 60);
    ASSERT_EQ(m->getPoints().size(), 1u);
    m->setPosition(2, 0); // shorter than the minimum segment
    advance(1.0f / 60);
    EXPECT_EQ(m->getPoints().size(), 1u);
    // Five units from (0, 0), the last point kept, and so past the minimum of 3; the stop at (2,
    // 0) left no point.
    m->setPosition(5, 0);
    advance(1.0f / 60);
    EXPECT_EQ(m->getPoints().size(), 2u);
    EXPECT_EQ(m->getPoints().back().pos, Vec2(5, 0));
    advance(0.6f); // standing still: the old points fade away, the head stays
    ASSERT_EQ(m->getPoints().size(), 1u);
    EXPECT_EQ(m->getPoints().front().pos, Vec2(5, 0));
}

TEST_F(EffectsTest, StreakIsTintable) {
    MotionStreak* m = MotionStreak::create(0.5f, 3, 32, Color3B::WHITE, static_cast<Texture2D*>(nullptr));
    scene_->addChild(m);
    m->runAction(TintTo::create(0.2f, 255, 0, 0));
    // Longer than the 0.2 s tint, so the final colour can be compared exactly.
    advance(0.3f);
    EXPECT_EQ(m->getColor(), Color3B(255, 0, 0));
}

// The expected count is two triangles a side, plus two for the radius: 100 sides give 200, or 202
// with the line to the centre. A single segment makes no polygon and gives none.
struct CircleCase {
    unsigned segments;
    bool lineToCenter;
    size_t triangles;
};

class CircleTest : public EffectsTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleTest, CircleIsAPolygonOfItsSegments) {
    DrawNode* d = DrawNode::create();
    const auto& c = GetParam();
    d->drawCircle({0, 0}, 10, 0, c.segments, c.lineToCenter, Color4F(1, 0, 0, 1));
    // Every side (and the optional radius) is a quad of two triangles.
    EXPECT_EQ(d->getVertices().size() / 3, c.triangles);
    d->clear();
    EXPECT_TRUE(d->getVertices().empty());
}

INSTANTIATE_TEST_SUITE_P(Segments, CircleTest,
                         ::testing::Values(CircleCase{100, false, 200}, CircleCase{100, true, 202},
                                           CircleCase{3, false, 6}, CircleCase{1, false, 0}),
                         [](const auto& info) {
                             // The suffix keeps the two cases of 100 segments apart; gtest refuses
                             // two tests of one name.
                             return std::to_string(info.param.segments) + "_segments" +
                                    (info.param.lineToCenter ? "_to_the_centre" : "");
                         });

TEST_F(EffectsTest, CircleVerticesLieOnTheRadius) {
    DrawNode* d = DrawNode::create();
    // The line has a width, so its corners lie a little off the ideal curve. Even a whole width of
    // 0.01 against the short half axis of 10 shifts the sum below by only about 0.002, under the
    // tolerance of 0.01.
    d->setLineWidth(0.01f);
    d->drawCircle({5, 5}, 10, 0, 12, false, 2, 1, Color4F(1, 1, 1, 1));
    for (const Vertex& v : d->getVertices()) {
        float ex = (v.x - 5) / 20, ey = (v.y - 5) / 10; // an ellipse with the x scale of 2
        EXPECT_NEAR(ex * ex + ey * ey, 1, 0.01);
    }
}

TEST_F(EffectsTest, ClippingNodeOwnsAndRunsItsStencil) {
    LayerColor* stencil = LayerColor::create({0, 0, 0, 128}, 10, 10);
    ClippingNode* clip = ClippingNode::create(stencil);
    scene_->addChild(clip);
    // The stencil was never added as a child, yet it has to start running with the clip, or its
    // own actions would stand still.
    EXPECT_TRUE(stencil->isRunning());
    stencil->runAction(MoveTo::create(0.1f, Vec2(50, 0)));
    advance(0.2f); // the pool is drained each frame; the stencil must survive it
    EXPECT_EQ(clip->getStencil(), stencil);
    EXPECT_EQ(stencil->getPosition(), Vec2(50, 0));
    // Replacing releases the old one at the end of the frame.
    clip->setStencil(LayerColor::create({0, 0, 0, 255}, 5, 5));
    // The old stencil stops at once but is deleted only at the end of the frame, so this is the
    // last line that may read the pointer.
    EXPECT_FALSE(stencil->isRunning());
    advance(1.0f / 60);
    EXPECT_TRUE(clip->getStencil()->isRunning());
    clip->removeFromParent();
    advance(1.0f / 60); // deletes the clip and its stencil (ASan sees leaks or double frees)
}

namespace {

TEST_F(EffectsTest, FinishedSystemsLeaveTheSchedulerUntilTheyAreReset) {
    auto* scheduler = Director::getInstance()->getScheduler();
    // Taken before any system exists, so the later counts show only what the systems add.
    const size_t idle = scheduler->registeredCount();
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 50; ++i) {
        ParticleSystem* p = starBurst();
        p->stopSystem();
        scene_->addChild(p);
        systems.push_back(p);
    }
    advance(0.1f);
    EXPECT_EQ(scheduler->registeredCount(), idle) << "stopped systems cost no update";
    // One of the fifty is woken: it has to register itself again to emit, and leave once more when
    // its burst is over.
    systems[3]->resetSystem();
    advance(0.1f);
    EXPECT_GT(systems[3]->particleCount(), 0u);
    advance(1);
    EXPECT_FALSE(systems[3]->isActive());
    EXPECT_EQ(scheduler->registeredCount(), idle);
}

} // namespace
