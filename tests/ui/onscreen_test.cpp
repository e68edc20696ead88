// What a player without a back key has: the panel's pause button and the dialog's resume, the result's
// lines, the how-to cards and the best under each tile.

#include "tests/ui/ShellFixture.h"

#include "app/GameTable.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PageView.h"
#include "games/jigsaw/CJigsawLevel.h"
#include "games/stick/CStickLevel.h"
#include "tests/games/SoakTable.h"
#include "ui/CHowToCard.h"
#include "ui/CLevelFrame.h"
#include "ui/CPopDlg.h"
#include "ui/GameList.h"
#include "ui/HowToDemo.h"

namespace {

using namespace shelltest;

// The game itself (the picture puzzle without its set-up screen).
eng::Scene* gameScene(int game) {
    return game == tg::kGameJigsaw ? tg::CJigsawLevel::createScene() : tg::createGameScene(game);
}

class OnScreen : public ShellTest {
protected:
    // The play type is set before the scene is built, since CLevelFrame::init asserts that the
    // layer's game is the one being played. The single step lets the replaced scene become the
    // running one, which is where running() looks.
    tg::CLevelFrame* open(int game) {
        tg::g_ePlayType = game;
        eng::Director::getInstance()->replaceScene(gameScene(game));
        h->step(1);
        return tg::CLevelFrame::running();
    }
    // The clock of the game: its own ticks, and for the timed games the elapsed time too.
    static double clock(const tg::CLevelFrame* level) { return level->gameTicks() + level->elapsed(); }
    // A missing parent or label reads as "(none)", so a comparison fails with a readable text
    // instead of reading through a null pointer.
    std::string text(eng::Node* parent, const std::string& name) {
        auto* label = parent ? parent->getChildByName<eng::Label>(name) : nullptr;
        return label ? label->getString() : "(none)";
    }
    // popupLayer gives an older dialog another tag before it opens a new one, so the tag leads to
    // the current dialog, or to null when there is none.
    tg::CPopDlg* dialog(tg::CLevelFrame* level) {
        return dynamic_cast<tg::CPopDlg*>(level->getChildByTag(tg::kPopTag));
    }
};

class EveryGame : public OnScreen, public ::testing::WithParamInterface<tg::GameRow> {};

// Both parts of the clock grow in CLevelFrame::update behind its isPlaying() check. A paused level
// therefore adds nothing at all, and the two readings can be compared for exact equality.
TEST_P(EveryGame, ThePauseButtonPausesAndResumeResumesWithTheClockStoppedBetween) {
    boot();
    auto* level = open(GetParam().index);
    ASSERT_NE(level, nullptr);
    h->advance(0.5f);
    ASSERT_TRUE(level->isPlaying());
    tapNode("score/pause");
    EXPECT_TRUE(level->isPaused());
    ASSERT_NE(dialog(level), nullptr);
    h->advance(0.4f); // the dialog in place
    const double stopped = clock(level);
    h->advance(1.0f);
    EXPECT_EQ(clock(level), stopped) << "the clock stands still while paused";
    tapNode("resume");
    EXPECT_FALSE(level->isPaused());
    // Half a second serves two checks: the clock has to move on from the stopped reading, and the
    // closed dialog needs the time to leave the level.
    h->advance(0.5f);
    EXPECT_GT(clock(level), stopped);
    EXPECT_EQ(dialog(level), nullptr) << "the dialog slid away";
    EXPECT_FALSE(level->isGameOver()) << "the pause button made no move of the game";
}

// This needs a store without the game's how-to mark, because init opens the card only when that
// mark reads false. The second open() in the same store then finds the mark set.
TEST_P(EveryGame, TheHowToCardShowsTheFirstTimeOnlyAndTheQuestionMarkShowsItAgain) {
    const int game = GetParam().index;
    h = std::make_unique<tgtest::Harness>(tgtest::HarnessOptions{{450, 800}, 1, "", false});
    h->launch();
    h->step(1);
    auto* level = open(game);
    ASSERT_NE(h->find("howto_card"), nullptr) << "a new player sees the card";
    // init sets the mark before it opens the card, so it already reads true while the card is
    // still up.
    EXPECT_TRUE(store().getBoolForKey(tg::howToKey(game), false)) << "the mark is kept";
    EXPECT_FALSE(level->isPlaying());
    const double before = clock(level);
    h->advance(1.0f);
    EXPECT_EQ(clock(level), before) << "the clock stands still under the card";
    tapNode("howto_card/howto_start");
    // closeHowTo hides and unnames the card during the press, and an action removes it; the step
    // lets that action run.
    h->step(1);
    EXPECT_EQ(h->find("howto_card"), nullptr);
    EXPECT_TRUE(level->isPlaying());

    // The scene is replaced, so the old pointer must not be used again; open() returns the new
    // layer.
    level = open(game); // the next time: straight into the game
    EXPECT_EQ(h->find("howto_card"), nullptr);
    tapNode("score/pause");
    h->advance(0.4f);
    tapNode("howto");
    ASSERT_NE(h->find("howto_card"), nullptr);
    // Opening the card from the dialog leaves the pause in force. Its button then ends both, since
    // closeHowTo calls togglePause for a paused level.
    EXPECT_TRUE(level->isPaused());
    tapNode("howto_card/howto_start");
    h->step(1);
    EXPECT_EQ(h->find("howto_card"), nullptr);
    EXPECT_FALSE(level->isPaused()) << "its button plays on";
    EXPECT_TRUE(level->isPlaying());
}

// The start installs every game's picture and the card plays it: the props where the game put them, then
// the fingertip.
TEST_P(EveryGame, TheHowToCardShowsTheGamesPicture) {
    const int game = GetParam().index;
    boot();
    const tg::HowToDemo* demo = tg::howToDemo(game);
    ASSERT_NE(demo, nullptr) << "the start installs every game's picture";
    ASSERT_FALSE(demo->beats.empty());
    // A null callback is allowed: the button's handler checks it before calling.
    auto* card = tg::CHowToCard::create(game, nullptr);
    ASSERT_NE(card, nullptr);
    eng::Director::getInstance()->getRunningScene()->addChild(card, tg::kHowToZOrder);
    auto* area = h->find("howto_card/demo");
    ASSERT_NE(area, nullptr);
    // One child for each prop plus the fingertip. The props are added first and at a lower z than
    // the fingertip, so child i is prop i in the loop below.
    ASSERT_EQ(area->getChildrenCount(), demo->props.size() + 1);
    for (size_t i = 0; i < demo->props.size(); ++i) {
        const eng::Node* prop = area->getChildren()[i];
        // No frame is stepped after the card is added, so the first beat has not moved the prop
        // yet.
        EXPECT_EQ(prop->getPosition(), eng::Vec2(demo->props[i].x, demo->props[i].y)) << "prop " << i;
    }
    EXPECT_NE(area->getChildByName("finger"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Games, EveryGame, ::testing::ValuesIn(tg::kGameTable),
                         [](const ::testing::TestParamInfo<tg::GameRow>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(OnScreen, BackOnTheCardStartsTheGameAndAPlainKeyDoesNot) {
    h = std::make_unique<tgtest::Harness>(tgtest::HarnessOptions{{450, 800}, 1, "", false});
    h->launch();
    h->step(1);
    auto* level = open(tg::kGameSnake);
    // Under the card a key other than back is dropped by onKeyReleased before it can reach the
    // game.
    h->key(27);
    EXPECT_NE(h->find("howto_card"), nullptr);
    h->key(6);
    h->step(1);
    EXPECT_EQ(h->find("howto_card"), nullptr);
    // The level was not paused when the card opened, so closeHowTo leaves the pause state alone
    // and play simply begins.
    EXPECT_TRUE(level->isPlaying()) << "back started the game rather than pausing it";
}

// The result's lines for a won and a lost game, a points game and a timed one.
struct ResultCase {
    const char* name;
    int game;
    int storedBest; // -1: none stored
    int points;     // points games
    float seconds;  // timed games
    const char* score;
    const char* best;
    bool newBest;
};
// Points games want the higher value and timed games the lower. 42.7 s counts as 42 whole seconds,
// which beats a stored 50 but loses to 40. A score of 0 with nothing stored is no record, so its
// best stays "-".
const ResultCase kResultCases[] = {
    {"PointsRecord", tg::kGameSnake, 50, 60, 0, "Score 60", "Best 60", true},
    {"PointsLost", tg::kGameSnake, 50, 30, 0, "Score 30", "Best 50", false},
    {"PointsFirstGameOfNothing", tg::kGameSnake, -1, 0, 0, "Score 0", "Best -", false},
    {"TimedRecord", tg::kGameLink, 50, 0, 42.7f, "Time 42 s", "Best 42 s", true},
    {"TimedFirstFinish", tg::kGameLink, -1, 0, 42.7f, "Time 42 s", "Best 42 s", true},
    {"TimedLost", tg::kGameLink, 40, 0, 42.7f, "Time 42 s", "Best 40 s", false},
};

// A game layer that takes its score and time from the test.
class Scripted : public tg::CLevelFrame {
public:
    // createLevelScene takes no game index here, so the constructor reads it from this static,
    // which has to be set before the scene is created.
    static inline int nextGame = tg::kGameSnake;
    Scripted() : CLevelFrame(nextGame) {}
    using CLevelFrame::setElapsed;

protected:
    // There is no board to build; true lets init carry on with the listeners and the update.
    bool buildGame() override { return true; }
    eng::Scene* createSameScene() override { return tg::createLevelScene<Scripted>(); }
};

class ResultLines : public OnScreen, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultLines, SayScoreBestAndTheNewBestMark) {
    const ResultCase& c = GetParam();
    boot();
    // Stored before the scene exists, because init reads the best once into the level's score
    // book.
    if (c.storedBest >= 0) store().setIntegerForKey(tg::scoreKey(c.game), c.storedBest);
    // The two must agree, or the assert in CLevelFrame::init fires.
    tg::g_ePlayType = Scripted::nextGame = c.game;
    eng::Director::getInstance()->replaceScene(tg::createLevelScene<Scripted>());
    h->step(1);
    auto* level = static_cast<Scripted*>(tg::CLevelFrame::running());
    // Each case drives only its own kind of game: AddScoreAction ignores points in a timed game,
    // and a points game leaves the seconds at 0.
    if (c.points) level->AddScoreAction(c.points);
    if (c.seconds > 0) level->setElapsed(c.seconds);
    level->endGame(tg::EndReason::TimeUp);
    // Longer than the 0.3 s in which the play area shrinks above the result dialog.
    h->advance(0.4f);
    tg::CPopDlg* dlg = dialog(level);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(text(dlg, "score_line"), c.score);
    EXPECT_EQ(text(dlg, "best_line"), c.best);
    EXPECT_EQ(text(dlg, "reason"), "Time up");
    // The mark is looked up by its presence, so a lost game must not have the node at all.
    EXPECT_EQ(dlg->getChildByName("new_best") != nullptr, c.newBest);
    EXPECT_EQ(text(dlg, "text"), c.newBest ? "New Record" : "Challenge Failure") << "the title stays";
    // The lines rest between the title and the buttons.
    const float title = dlg->getChildByName("text")->getPositionY();
    // The upper edge of the home button, in the dialog's own space like the positions of the lines
    // compared with it.
    const float buttonsTop = dlg->getChildByName("home")->getBoundingBox().getMaxY();
    for (const char* line : {"score_line", "best_line", "reason"}) {
        const float y = dlg->getChildByName(line)->getPositionY();
        EXPECT_LT(y, title) << line;
        EXPECT_GT(y, buttonsTop) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultLines, ::testing::ValuesIn(kResultCases),
                         [](const ::testing::TestParamInfo<ResultCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(OnScreen, AGameSaysWhyItEnded) {
    boot();
    auto* stick = open(tg::kGameStick);
    h->advance(0.5f);
    ASSERT_TRUE(stick->playMove("stick 1"));
    // Time for the move to play out and for the game to end by itself; the test never calls
    // endGame.
    h->advance(2.0f);
    ASSERT_TRUE(stick->isGameOver());
    EXPECT_EQ(text(dialog(stick), "reason"), "The stick missed");

    auto* snake = open(tg::kGameSnake);
    ASSERT_TRUE(snake->playMove("up"));
    // The snake gets no further move, so it keeps going up until it meets the wall.
    h->advance(8.0f);
    ASSERT_TRUE(snake->isGameOver());
    EXPECT_EQ(text(dialog(snake), "reason"), "Hit the wall");
}

TEST_F(OnScreen, TheGameSelectShowsEachBestUnderItsTile) {
    boot();
    store().setIntegerForKey("score_6", 120);
    store().setIntegerForKey("score_2", 42);
    // The jigsaw's key carries the grid size after the game index. The 4x4 time is shown although
    // 75 s is slower than the 20 s of the 3x3 grid, because the larger grid goes first.
    store().setIntegerForKey("score_7_4", 75);
    store().setIntegerForKey("score_7_3", 20);
    // The bests are stored before the game select is opened, so its tiles are built with them.
    tapNode("play");
    ASSERT_TRUE(waitFor("CPlayLevels"));
    auto* pages = h->find<eng::PageView>("page");
    ASSERT_NE(pages, nullptr);
    auto best = [&](int game) {
        // Eight tiles stand on a page and a tile's tag is its game index: game 7 is on page 0,
        // game 8 on page 1.
        eng::Node* page = pages->getPages()[game / 8];
        return text(page->getChildByTag(game), "best");
    };
    EXPECT_EQ(best(tg::kGameSnake), "Best 120");
    EXPECT_EQ(best(tg::kGameLink), "Best 42 s");
    EXPECT_EQ(best(tg::kGameJigsaw), "Best 75 s (4x4)") << "the largest grid with a time";
    EXPECT_EQ(best(tg::kGameMatch), "Best -");
    EXPECT_EQ(best(tg::kGameBilliard), "Best -");
}

} // namespace
