// The template game plays: a tap on the lit cell scores, a miss ends the game - so a new game copied from
// it starts from something that runs. (It has no row of the game table, so it borrows Snake's.)

#include "tests/ui/ShellFixture.h"

#include "engine/core/Director.h"
#include "games/template/CTemplateLevel.h"

namespace {

using namespace shelltest;

class TemplateLevel : public ShellTest {};

TEST_F(TemplateLevel, ALitCellScoresAndAMissEndsTheGame) {
    boot();
    tg::g_ePlayType = tg::kGameSnake;
    eng::Director::getInstance()->replaceScene(tg::CTemplateLevel::createScene());
    h->step(1);
    auto* level = dynamic_cast<tg::CTemplateLevel*>(layer());
    ASSERT_NE(level, nullptr);
    const int lit = level->model().lit();
    EXPECT_TRUE(level->playMove("tap " + std::to_string(lit)));
    EXPECT_EQ(level->score(), tg::TemplateModel::kPointsPerHit);
    EXPECT_FALSE(level->playMove("tap 9")) << "not a cell";
    const int miss = (level->model().lit() + 1) % tg::TemplateModel::kCellCount;
    EXPECT_TRUE(level->playMove("tap " + std::to_string(miss)));
    EXPECT_TRUE(level->isGameOver());
}

} // namespace
