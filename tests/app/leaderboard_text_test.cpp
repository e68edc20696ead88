/*
 * Checks the text of the leaderboard and of single best results against values put straight into
 * the store, first with no results and then with points and times.
 */
#include <gtest/gtest.h>

#include "app/LeaderboardText.h"
#include "engine/core/UserDefault.h"
#include "tests/support/Harness.h"

namespace {

TEST(LeaderboardTextTest, PointsTimesAndNothingYet) {
    tgtest::Harness h;
    h.launch();
    auto& store = eng::UserDefault::getInstance();
    EXPECT_EQ(tg::leaderboardText(), "Match: -\nTetris: -\nLink: -\nBubble: -\nZumu: -\nLine: -\nSnake: -\n"
                                     "Jigsaw: -\nStick: -\nBilliard: -\n");
    store.setIntegerForKey("score_6", 120);
    store.setIntegerForKey("score_2", 75);
    // The game with index 7 keeps a time for each board size: 61 seconds under _4 and 59 under _5.
    // The shortest wins, so 0:59 is shown with its 5x5 board.
    store.setIntegerForKey("score_7_4", 61);
    store.setIntegerForKey("score_7_5", 59);
    EXPECT_EQ(tg::bestResultText(6), "120");
    EXPECT_EQ(tg::bestResultText(2), "1:15");
    EXPECT_EQ(tg::bestResultText(7), "0:59 (5x5)");
    EXPECT_EQ(tg::bestResultText(9), "-");
}

} // namespace
