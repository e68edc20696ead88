// The star burst every game uses, and its pool.

#include "tests/ui/ShellFixture.h"

#include "engine/nodes/ParticleSystem.h"
#include "ui/StarBurst.h"

namespace {

using namespace shelltest;

// A type of its own puts these tests in their own suite while they share the shell fixture.
class StarBurstTest : public ShellTest {};

TEST_F(StarBurstTest, ABurstIsTheSharedStarSprayStoppedUntilFired) {
    boot();
    eng::ParticleSystem* burst = tg::makeStarBurst(layer(), {100, 200}, 10);
    EXPECT_EQ(burst->getParent(), layer());
    EXPECT_EQ(burst->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.3f);
    EXPECT_FLOAT_EQ(burst->getLife(), 0.3f);
    EXPECT_FLOAT_EQ(burst->getSpeed(), 100);
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 100);
    // 0.2 s is shorter than the burst's 0.3 s, so being inactive here means it was created
    // stopped, not that it ran out.
    h->advance(0.2f);
    EXPECT_FALSE(burst->isActive());
    burst->resetSystem();
    // At 100 particles a second, 0.1 s gives about ten; the check only asks for some.
    h->advance(0.1f);
    EXPECT_GT(burst->particleCount(), 0u);
}

TEST_F(StarBurstTest, ThePoolReusesAFinishedBurstAndGrowsOnlyWhileAllAreBusy) {
    boot();
    tg::StarBurstPool pool(layer(), 10);
    eng::ParticleSystem* a = pool.burstAt({50, 50});
    eng::ParticleSystem* b = pool.burstAt({60, 60});
    EXPECT_NE(a, b) << "both still spraying";
    EXPECT_EQ(pool.size(), 2u);
    // One second outlasts the 0.3 s of spraying plus the 0.3 s a particle lives, so both bursts
    // are free.
    h->advance(1.0f);
    eng::ParticleSystem* c = pool.burstAt({70, 80});
    // Which free burst comes back is left open; what counts is that it is not a third one.
    EXPECT_TRUE(c == a || c == b);
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_EQ(c->getPosition(), eng::Vec2(70, 80));
    EXPECT_TRUE(c->isActive());
}

} // namespace
