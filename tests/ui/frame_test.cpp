// The level frame on a minimal game: scoring, best scores, the dialogs and the advertisement check.

#include "tests/ui/ShellFixture.h"

#include "app/GameTable.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Scale9Sprite.h"
#include "engine/widgets/Slider.h"
#include "ui/CLevelFrame.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;

// A game with no play of its own, on the frame row of the game the test picks.
class TestLevel : public tg::CLevelFrame {
public:
    // The scene factory passes no arguments to the constructor, so the game and grid travel
    // through these statics. They must be set before a scene is created, and they keep their
    // values, which is why a restart or a refresh builds the same kind of game.
    static inline int nextGame = tg::kGameSnake;
    static inline int nextGrid = 0;
    TestLevel() : CLevelFrame(nextGame, nextGrid) {}
    std::string getClassName() const override { return "TestLevel"; }
    void end() { endGame(); }
    using CLevelFrame::setElapsed;
    // Counts the ticks the frame hands down, so a test can see that a pause holds them back.
    int ticks = 0;
    std::vector<int> keys;

protected:
    bool buildGame() override { return true; }
    void gameTick(float) override { ++ticks; }
    // Records the codes the frame lets through, in order, and does nothing else with them.
    void gameKey(int code) override { keys.push_back(code); }
    eng::Scene* createSameScene() override { return tg::createLevelScene<TestLevel>(); }
};

class FrameTest : public ShellTest {
protected:
    // Boots, fills the statics and only then builds the scene, since the constructor reads them.
    // The single step makes the replaced scene the running one before layer() is asked for it.
    TestLevel* start(int game, int grid = 0) {
        boot();
        tg::g_ePlayType = game;
        TestLevel::nextGame = game;
        TestLevel::nextGrid = grid;
        eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestLevel>());
        h->step(1);
        return static_cast<TestLevel*>(layer());
    }
    static int points() { return tg::kGameSnake; }
    static int timed() { return tg::kGameLink; }
    // A new game of the same kind, which reads the best score anew.
    TestLevel* restart() {
        // There is no second boot() here, so what a test wrote to the store since start() is still
        // there for the new level to read. The caller must go on with the returned pointer, as the
        // old level has been replaced.
        eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestLevel>());
        h->step(1);
        return static_cast<TestLevel*>(layer());
    }
    std::string scoreText() { return h->find<eng::Label>("score/sub_score")->getString(); }
    // Gives null when no dialog carries the tag. A dialog pushed aside by a newer one bears
    // kPopLeavingTag instead, so this finds the newer one.
    tg::CPopDlg* dialog(TestLevel* level) {
        return dynamic_cast<tg::CPopDlg*>(level->getChildByTag(tg::kPopTag));
    }
};

TEST_F(FrameTest, TwoScoresInOneFrameCountUpFromTheLastInHalfASecond) {
    auto* level = start(points());
    EXPECT_EQ(scoreText(), "0 / -") << "no best yet";
    level->AddScoreAction(10);
    level->AddScoreAction(10);
    EXPECT_EQ(level->score(), 20);
    h->step(1);
    // The second count starts at 10, the first one's target, and not at 0, so a single frame
    // already shows more than 10. Half a second later it stands at 20.
    EXPECT_GT(level->displayedScore(), 10);
    h->advance(0.5f);
    EXPECT_FLOAT_EQ(level->displayedScore(), 20);
    EXPECT_EQ(scoreText(), "20 / 20") << "a best beaten during play follows the score";
}

TEST_F(FrameTest, ABeatenBestIsStoredAtOnceAndTheEndSaysNewRecord) {
    eng::UserDefault::getInstance(); // the harness store is fresh
    auto* level = start(points());
    // The best is written after start(), which boots, and before restart(), whose new level reads
    // it. The same order is needed wherever a test plants a best score.
    store().setIntegerForKey("score_6", 50);
    level = restart(); // reads the stored best
    EXPECT_EQ(level->bestScore(), 50);
    level->AddScoreAction(60);
    // Checked before end(): 60 beats 50 and reaches the store with the scoring itself, not when
    // the game finishes.
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 60);
    h->advance(0.6f);
    EXPECT_EQ(scoreText(), "60 / 60");
    h->clearHostCalls();
    level->end();
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
    EXPECT_EQ(dialog(level)->getChildByName<eng::Label>("text")->getString(), "New Record");
    EXPECT_EQ(count(h->hostCalls(), "ShowInterstitial"), 1);
}

// A record must be strictly higher: 50 against a best of 50 counts as a failure.
TEST_F(FrameTest, EndingAtExactlyTheBestIsAFailureAndStoresNothing) {
    auto* level = start(points());
    store().setIntegerForKey("score_6", 50);
    level = restart();
    level->AddScoreAction(50);
    level->end();
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 50);
}

TEST_F(FrameTest, TimedGamesStoreWholeSecondsOnlyWhenFaster) {
    auto* level = start(timed());
    // 99999 stands for "no time yet" in a timed game, where lower is better, so the first finished
    // time beats it.
    EXPECT_EQ(level->bestScore(), 99999);
    level->setElapsed(42.7f);
    level->end();
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
    EXPECT_EQ(store().getIntegerForKey("score_2", 0), 42);

    level = restart();
    // The fraction is dropped before the comparison: 42.7 was stored as 42, and 42.9 also becomes
    // 42, which is not faster than 42. Hence a failure, and the store is left alone.
    level->setElapsed(42.9f);
    level->end();
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    EXPECT_EQ(store().getIntegerForKey("score_2", 0), 42);
}

TEST_F(FrameTest, TimedPanelShowsRunningSeconds) {
    start(timed());
    // The panel drops the fraction too, so 2.5 seconds read as 2.
    h->advance(2.5f);
    EXPECT_EQ(scoreText(), "2 / -") << "no time yet";
}

TEST_F(FrameTest, PauseDialogAndTheThreeQuickBackPresses) {
    auto* level = start(points());
    h->key(6);
    EXPECT_TRUE(level->isPaused());
    auto* first = dialog(level);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tg::g_ePopType, tg::kPopPause);
    EXPECT_EQ(count(h->hostCalls(), "ShowInterstitial"), 0);
    int ticks = level->ticks;
    h->advance(0.1f);
    EXPECT_EQ(level->ticks, ticks) << "the game stands still while paused";
    h->key(6); // slides the first away
    // Two frames are far too few for the slide to finish, so the third press meets a dialog that
    // is still on its way out.
    h->step(2);
    h->key(6); // opens a new one while the first is still sliding
    // The leaving dialog has given up kPopTag, which lets the lookup below return the new one
    // while both are children of the level.
    EXPECT_EQ(first->getTag(), tg::kPopLeavingTag);
    auto* second = dialog(level);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    h->advance(0.35f);
    EXPECT_EQ(level->getChildByTag(tg::kPopLeavingTag), nullptr) << "the old one removed itself";
    EXPECT_EQ(dialog(level), second);
}

TEST_F(FrameTest, APausedGameOnceItsDialogHasSettledLetsTheLoopRest) {
    auto* level = start(points());
    auto* d = eng::Director::getInstance();
    EXPECT_EQ(d->secondsUntilChange(), 0) << "in play the frame ticks every frame";
    h->key(6);
    // A dialog still sliding would itself be a change on screen, so the full second lets it settle
    // before the loop is asked how long it may rest.
    h->advance(1);
    ASSERT_TRUE(level->isPaused());
    // More than one frame's length means that the loop need not wake for the very next frame.
    EXPECT_GT(d->secondsUntilChange(), 1.0 / 60) << "paused, the frame's tick changes nothing drawn";
    h->key(6);
    h->advance(0.5f);
    EXPECT_EQ(d->secondsUntilChange(), 0);
}

TEST_F(FrameTest, DialogButtonsSitOnTheirGapsAndGreyOneFrameLater) {
    auto* level = start(points());
    // Switched off before the dialog opens. The grey look is a custom program on the button's
    // sprite, missing in the frame of opening and present one step later, while the sound button,
    // left on, keeps its normal look.
    store().setBoolForKey("key_sound_bg", false);
    h->key(6);
    auto* dlg = dialog(level);
    auto* music = dlg->getChildByName<eng::Button>("music");
    EXPECT_FALSE(music->getRendererNormal()->hasCustomProgram());
    h->step(1);
    EXPECT_TRUE(music->getRendererNormal()->hasCustomProgram());
    EXPECT_FALSE(dlg->getChildByName<eng::Button>("sound")->getRendererNormal()->hasCustomProgram());
    h->advance(0.4f);
    // Offsets from the dialog's start point, 106 apart: 64, 170, 276, 382. They are compared after
    // 0.4 seconds, when the slide is over.
    const float xs[4] = {64, 170, 276, 382};
    const char* names[4] = {"home", "refresh", "music", "sound"};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(dlg->getChildByName(names[k])->getPositionX(), tg::g_vStart.x + xs[k], 1e-3);
}

TEST_F(FrameTest, AfterTheEndKeysDoNothingAndRefreshAndHomeLeave) {
    auto* level = start(points());
    level->end();
    h->clearSounds();
    h->key(6);
    EXPECT_TRUE(h->sounds().empty()) << "not even a click";
    EXPECT_FALSE(level->isPaused());
    // The result dialog has to be in place before its buttons are tapped, here and before "home"
    // below.
    h->advance(0.4f);
    tapNode("refresh");
    ASSERT_TRUE(waitFor("TestLevel"));
    // The refresh built another level, so the pointer is fetched again before it is used.
    level = static_cast<TestLevel*>(layer());
    EXPECT_FALSE(level->isGameOver()) << "a fresh game";
    level->end();
    h->advance(0.4f);
    tapNode("home");
    EXPECT_TRUE(waitFor("CPlayLevels"));
}

TEST_F(FrameTest, TheAdvertisementCheckRunsEveryFiveSecondsPausedOrOver) {
    auto* level = start(points());
    // Cleared only once, so the counts below add up: 1 in play, 2 after five seconds of pause, 3
    // after five seconds of a finished game.
    h->clearHostCalls();
    h->advance(5.0f);
    EXPECT_EQ(count(h->hostCalls(), "CheckLoad"), 1);
    h->key(6);
    h->advance(5.0f);
    EXPECT_EQ(count(h->hostCalls(), "CheckLoad"), 2);
    h->key(6);
    level->end();
    h->advance(5.0f);
    EXPECT_EQ(count(h->hostCalls(), "CheckLoad"), 3);
}

// The bar needs 180 seconds, so 90 bring it to 50 percent. Scoring 100 points takes 10 percent
// off, leaving 40. The remaining 60 percent need 108 seconds, and the 110 that follow are enough
// to end the game.
TEST_F(FrameTest, TheTimeBarFillsInThreeMinutesScoringLowersItAndAFullBarEnds) {
    auto* level = start(tg::kGameMatch);
    auto* bar = level->timeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getName(), "jin_du");
    h->advance(90);
    EXPECT_NEAR(bar->getPercent(), 50, 0.2);
    level->AddScoreAction(100);
    EXPECT_NEAR(bar->getPercent(), 40, 0.2);
    h->advance(110);
    EXPECT_TRUE(level->isGameOver());
    EXPECT_NE(dialog(level), nullptr);
}

TEST_F(FrameTest, AGameThatEndsWhilePausedSwapsThePauseDialogForTheResult) {
    auto* level = start(points());
    h->key(6);
    auto* pause = dialog(level);
    ASSERT_NE(pause, nullptr);
    h->clearHostCalls();
    // end() must clear the pause as well as finish the game. The result takes over kPopTag at
    // once, while the pause dialog leaves under the other tag. With no points scored the result is
    // a failure.
    level->end(); // an action or a physics contact finishing behind the pause dialog
    EXPECT_FALSE(level->isPaused());
    EXPECT_TRUE(level->isGameOver());
    auto* result = dialog(level);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result, pause);
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    h->advance(0.5f);
    EXPECT_EQ(level->getChildByTag(tg::kPopLeavingTag), nullptr) << "the pause dialog slid away";
    EXPECT_EQ(dialog(level), result);
    // A second end (a shot still flying, a commit a moment later) opens nothing and asks for no second ad.
    level->end();
    h->advance(0.5f);
    EXPECT_EQ(dialog(level), result);
    EXPECT_EQ(count(h->hostCalls(), "ShowInterstitial"), 1);
}

// Of the four codes sent, 27 arrives in play and 29 after the resume. 28 is held back by the pause
// dialog and 26 by the end, and the back key itself is never passed to the game.
TEST_F(FrameTest, KeysReachTheGameOnlyWhilePlaying) {
    auto* level = start(points());
    h->key(27);
    h->key(6);
    h->key(28); // under the pause dialog
    h->key(6);
    h->key(29);
    level->end();
    h->key(26);
    EXPECT_EQ(level->keys, (std::vector<int>{27, 29}));
}

TEST_F(FrameTest, PointsInATimedGameNeverReachItsBestTimeKey) {
    auto* level = start(timed());
    store().setIntegerForKey("score_2", 30);
    level = restart();
    // In a timed game a lower number is better and the key holds seconds. The huge score must
    // neither replace the 30 in the store nor the one in memory.
    level->AddScoreAction(100000);
    EXPECT_EQ(store().getIntegerForKey("score_2", 0), 30);
    EXPECT_EQ(level->bestScore(), 30);
}

// Every row of the game table on the frame: how its panel reads, where its best lives, its bar.
class FrameRowTest : public FrameTest, public ::testing::WithParamInterface<tg::GameRow> {};

TEST_P(FrameRowTest, TheFrameFollowsItsRow) {
    const tg::GameRow& row = GetParam();
    // Rows whose key includes the grid get grid 4, so that their key name carries a grid part. The
    // others run with 0.
    const int grid = row.key == tg::KeyPattern::GameAndGrid ? 4 : 0;
    auto* level = start(row.index, grid);
    // Compares addresses: the frame must refer to the table's own row. The parameter is a copy
    // held by GoogleTest, so it can't be used for this check.
    EXPECT_EQ(&level->row(), &tg::gameRow(row.index));
    EXPECT_EQ(level->scoreKeyName(), grid ? tg::scoreKey(row.index, grid) : tg::scoreKey(row.index));
    EXPECT_EQ(level->bestScore(), row.defaultBest);
    EXPECT_EQ(level->timeBar() != nullptr, row.timeBar);
    auto* text = h->find<eng::Label>("score/sub_score");
    ASSERT_NE(text, nullptr);
    if (row.scoreText == tg::ScoreTextStyle::LeftAligned) {
        EXPECT_EQ(text->getAnchorPoint(), eng::Vec2(0, 0));
        EXPECT_EQ(text->getPosition(), eng::Vec2(15, 8));
    } else {
        EXPECT_EQ(text->getAnchorPoint(), eng::Vec2(0.5f, 0));
    }
    h->clearSounds();
    h->key(27);
    // Whether a released key clicks is decided by the row, so the expected count is 1 or 0. The
    // sounds are cleared just before to leave out earlier ones.
    EXPECT_EQ(countSounds(h->sounds(), "play", "my/sound/btn.mp3"), row.clickOnKeyRelease ? 1 : 0);

    // A timed row is checked through its seconds: 3.2 show as 3 and are stored as 3. It returns
    // here because the rest is about points.
    if (row.timed()) {
        h->advance(3.2f);
        EXPECT_EQ(scoreText(), "3 / -");
        level->end();
        EXPECT_EQ(store().getIntegerForKey(level->scoreKeyName(), 0), 3);
        return;
    }
    level->AddScoreAction(30);
    h->advance(0.6f);
    EXPECT_EQ(scoreText(), "30 / 30");
    // Only these rows can lose points. After 30 and then -10 the panel shows 20 against a best of
    // 30, and the end below still announces a record and keeps 30, since the best follows the
    // highest score reached.
    if (row.countDown) {
        level->AddScoreAction(-10);
        h->advance(0.6f);
        EXPECT_EQ(scoreText(), "20 / 30") << "the best reached stays";
    }
    level->end();
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
    EXPECT_EQ(store().getIntegerForKey(level->scoreKeyName(), 0), 30);
}

INSTANTIATE_TEST_SUITE_P(Games, FrameRowTest, ::testing::ValuesIn(tg::kGameTable),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
