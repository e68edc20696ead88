// A player who swaps quickly, while earlier swaps and cascades are still under way: whatever order the
// batches end in, a board that comes to rest without a move gets its colour bomb.

#include "tests/ui/ShellFixture.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "games/candy/model/CandyGrid.h"
#include "games/match/CMatchLevel.h"

namespace {

using namespace shelltest;
using namespace tg::candy;

// A board that rests full with neither a swap that makes a line nor a colour bomb is stuck for good.
bool stuck(const tg::CMatchLevel& level) {
    const tg::MatchModel& m = level.model();
    if (!level.settled()) return false;
    for (int c = 1; c <= kCellCount; ++c)
        if (!m.hasCandy(c)) return false;
    return !m.hasMove();
}

class MatchQuickSwapTest : public ShellTest, public ::testing::WithParamInterface<uint64_t> {};

// Every 8 to 15 frames a swap that makes a line (or any swap of two neighbours that can be taken), now
// and then a tap; for 100 seconds of play, with the bar held back so the game lasts.
TEST_P(MatchQuickSwapTest, ABoardAtRestWithoutAMoveIsRescued) {
    boot();
    tg::g_ePlayType = tg::kGameMatch;
    eng::Director::getInstance()->replaceScene(tg::CMatchLevel::createScene());
    h->step(1);
    auto* level = dynamic_cast<tg::CMatchLevel*>(layer());
    ASSERT_NE(level, nullptr);
    eng::Random input(GetParam());
    int stuckFrames = 0, worst = 0;
    for (int frame = 0, next = 40; frame < 6000; ++frame) {
        if (frame == next) {
            next += input.uniformInt(8, 15);
            const tg::MatchModel& m = level->model();
            const auto move = m.findMove();
            if (input.uniformInt(0, 4) == 0) {
                level->playMove("tap " + std::to_string(input.uniformInt(1, kCellCount)));
            } else if (move && m.canPick(move->first) && m.canPick(move->second)) {
                level->playMove("swap " + std::to_string(move->second) + " " + std::to_string(move->first));
            } else {
                const int s = input.uniformInt(1, kCellCount);
                for (int g : {s + 1, s + 8, s - 1, s - 8})
                    if (onBoard(g) && tg::isSideNeighbour(s, g) &&
                        level->playMove("swap " + std::to_string(g) + " " + std::to_string(s)))
                        break;
            }
        }
        level->timeBar()->setPercent(0);
        h->step(1);
        stuckFrames = stuck(*level) ? stuckFrames + 1 : 0;
        worst = std::max(worst, stuckFrames);
    }
    EXPECT_LT(worst, 60) << "the board rested without a move for " << worst << " frames";
}

INSTANTIATE_TEST_SUITE_P(Seeds, MatchQuickSwapTest, ::testing::Values(1, 2, 3, 4, 5, 6));

} // namespace
