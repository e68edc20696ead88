#include <gtest/gtest.h>

#include <climits>

#include "app/AdmobHelper.h"
#include "app/LeaderboardText.h"
#include "engine/core/Log.h"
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

std::vector<int64_t> submittedScores(const tgtest::Harness& h) {
    std::vector<int64_t> scores;
    for (const auto& call : h.hostCalls())
        if (call.method == "submitScore" && !call.args.longs.empty()) scores.push_back(call.args.longs[0]);
    return scores;
}

// A best outside its game's range (an edited or damaged store) is no result: it is never shown, never
// submitted, and four huge puzzle times do not overflow their sum.
TEST(StoredBestTest, ABestOutsideItsGamesRangeIsIgnoredWithAMessage) {
    tgtest::Harness h;
    h.launch();
    auto& store = eng::UserDefault::getInstance();
    for (int n = 3; n <= 6; ++n) store.setIntegerForKey("score_7_" + std::to_string(n), INT_MAX);
    store.setIntegerForKey("score_2", -5);     // a negative time
    store.setIntegerForKey("score_9", 100000); // beyond the no-time value
    store.setIntegerForKey("score_6", -1);     // negative points
    store.setIntegerForKey("score_0", 300);    // a good one

    std::vector<std::string> messages;
    eng::setLogSink([&](eng::LogLevel, const std::string&, const std::string& m) { messages.push_back(m); });
    h.clearHostCalls();
    tg::AdmobHelper::submitAllScore();
    tg::AdmobHelper::submitAllScore();
    const std::string text = tg::leaderboardText();
    eng::setLogSink(nullptr);

    const std::vector<int64_t> once = {300, 0, 99999, 0, 0, 0, 0, 4 * 99999, 0, 99999};
    std::vector<int64_t> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(submittedScores(h), twice);
    EXPECT_EQ(text,
              "Match: 300\nTetris: -\nLink: -\nBubble: -\nZumu: -\nLine: -\nSnake: -\nJigsaw: -\nStick: -\n"
              "Billiard: -\n");
    EXPECT_EQ(messages.size(), 7u) << "one message a bad value, not one a reading";
    for (const auto& m : messages) EXPECT_NE(m.find("ignored"), std::string::npos) << m;
}

// Another copy of the program saved a better best meanwhile: this copy's worse one does not lower it, and
// a time keeps the shorter.
TEST(StoredBestTest, AnotherCopysBetterBestIsNeverLowered) {
    tgtest::Harness h;
    h.launch();
    auto& store = eng::UserDefault::getInstance();
    store.setIntegerForKey("score_6", 100);
    store.setIntegerForKey("score_2", 90);
    eng::UserDefault other;
    other.setFilePath(h.storePath());
    other.setIntegerForKey("score_6", 500);
    other.setIntegerForKey("score_2", 30);
    other.setIntegerForKey("score_7_3", 40);

    store.setIntegerForKey("score_6", 300); // this copy's best, lower than the other's
    store.setIntegerForKey("score_2", 60);
    store.setIntegerForKey("score_7_3", 20); // better: it stands
    store.setBoolForKey("key_sound_bg", false);

    eng::UserDefault reader;
    reader.setFilePath(h.storePath());
    EXPECT_EQ(reader.getIntegerForKey("score_6", 0), 500);
    EXPECT_EQ(reader.getIntegerForKey("score_2", 0), 30);
    EXPECT_EQ(reader.getIntegerForKey("score_7_3", 0), 20);
    EXPECT_FALSE(reader.getBoolForKey("key_sound_bg", true));
    EXPECT_EQ(store.getIntegerForKey("score_6", 0), 500) << "this copy sees it too";
}

} // namespace
