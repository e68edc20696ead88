// A paused game rests: once its dialog has settled and what still moved behind it (a shot in flight,
// rolling balls) has come to rest, nothing the scene runs is due every frame, so the desktop loop steps
// it without walking the scene. While it rests its world does not move. One row a game, paused just
// after its simple player moved.

#include "tests/ui/ShellFixture.h"

#include <cmath>
#include <sstream>
#include <string>

#include "app/GameTable.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "games/GameFactories.h"
#include "games/jigsaw/CJigsawLevel.h"
#include "games/match/CMatchLevel.h"
#include "tests/games/SoakTable.h"
#include "ui/CLevelFrame.h"

namespace {

using namespace shelltest;

// What in the tree keeps the frame from resting: each node whose own work is due now.
void busyNodes(eng::Node* n, double ambientWait, std::ostringstream& out) {
    if (n->secondsUntilWork(ambientWait) <= 0) out << " " << n->getClassName() << "'" << n->getName() << "'";
    for (eng::Node* c : n->getChildren()) busyNodes(c, ambientWait, out);
}

// Where every body of the scene's world is and how it moves.
std::string bodies(eng::Scene* scene) {
    std::ostringstream out;
    if (eng::PhysicsWorld* world = scene->getPhysicsWorld())
        for (eng::PhysicsBody* b : world->getBodies())
            out << b->getPosition().x << "," << b->getPosition().y << " " << b->getVelocity().x << ","
                << b->getVelocity().y << ";";
    return out.str();
}

class PausedRestTest : public ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(PausedRestTest, APausedGameRests) {
    boot();
    tg::g_ePlayType = GetParam();
    // The picture puzzle's tile opens its set-up first; its play is the level itself.
    eng::Director::getInstance()->replaceScene(GetParam() == tg::kGameJigsaw
                                                   ? tg::CJigsawLevel::createScene()
                                                   : tg::gameSceneFactories()[GetParam()]());
    h->step(1);
    h->advance(1.5f);
    auto* level = tg::CLevelFrame::running();
    ASSERT_NE(level, nullptr);
    for (const soak::SoakGame& g : soak::kSoakGames)
        if (g.gameIndex == GetParam() && g.suggest) level->playMove(g.suggest(level));
    h->step(3);
    h->key(6);
    auto* d = eng::Director::getInstance();
    for (int half = 0; half < 40 && d->secondsUntilChange() <= 1.0 / 60; ++half) h->advance(0.5f);
    EXPECT_TRUE(level->isPaused() || level->isGameOver());
    std::ostringstream busy;
    busyNodes(h->scene(), 1, busy);
    ASSERT_GT(d->secondsUntilChange(), 1.0 / 60)
        << "after 20 s paused: system " << (h->scene()->getSystem() != nullptr) << busy.str();
    const std::string resting = bodies(h->scene());
    h->advance(1);
    EXPECT_EQ(bodies(h->scene()), resting) << "the world moved while it rested";
}

// Match's hint pulses on a board left alone; behind the pause dialog it stops (the board is covered and
// the clock stands still), so the paused game rests, and it comes back once play has gone on idle again.
TEST_F(ShellTest, MatchsHintStopsBehindThePauseAndComesBackAfter) {
    boot();
    tg::g_ePlayType = tg::kGameMatch;
    eng::Director::getInstance()->replaceScene(tg::gameSceneFactories()[tg::kGameMatch]());
    h->step(1);
    h->advance(9); // dealt, settled and idle past the hint's delay
    auto* match = dynamic_cast<tg::CMatchLevel*>(tg::CLevelFrame::running());
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(match->hint().has_value()) << "no hint on a board left alone";
    h->key(6);
    auto* d = eng::Director::getInstance();
    for (int half = 0; half < 10 && d->secondsUntilChange() <= 1.0 / 60; ++half) h->advance(0.5f);
    EXPECT_TRUE(match->isPaused());
    EXPECT_FALSE(match->hint().has_value());
    EXPECT_GT(d->secondsUntilChange(), 1.0 / 60) << "the paused board still changes";
    h->key(6); // resume
    h->advance(9);
    EXPECT_TRUE(match->hint().has_value()) << "the hint did not come back";
}

// A board nobody plays walks only on the frames that may change it: the ambient ticks of the time bar's
// thumb, the bar's next pixel and the clock's next second, not every frame.
class StillBoardTest : public ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(StillBoardTest, RestsBetweenTheFramesThatMayChangeIt) {
    boot();
    tg::g_ePlayType = GetParam();
    eng::Director::getInstance()->replaceScene(tg::gameSceneFactories()[GetParam()]());
    h->step(1);
    h->advance(2); // dealt and settled
    ASSERT_NE(tg::CLevelFrame::running(), nullptr);
    ASSERT_TRUE(tg::CLevelFrame::running()->isPlaying());
    auto* d = eng::Director::getInstance();
    int due = 0;
    for (int i = 0; i < 60; ++i) {
        due += d->secondsUntilChange() <= 1.0 / 60;
        h->step(1);
    }
    std::ostringstream busy;
    busyNodes(h->scene(), 1, busy);
    EXPECT_LT(due, 30) << "frames of a second that may change the board:" << busy.str();
}

INSTANTIATE_TEST_SUITE_P(Games, StillBoardTest,
                         ::testing::Values(tg::kGameMatch, tg::kGameLink, tg::kGameLine),
                         [](const auto& info) { return std::string(tg::kGameTable[info.param].name); });

INSTANTIATE_TEST_SUITE_P(Games, PausedRestTest, ::testing::Range(0, tg::kGameCount),
                         [](const auto& info) { return std::string(tg::kGameTable[info.param].name); });

} // namespace
