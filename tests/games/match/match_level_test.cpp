// The match-three on its layer: the board under the bar, the first board check, bombs, selecting and
// swapping by tap and drag, swaps sent back, busy candies, the bar and the end through the frame.

#include "tests/ui/ShellFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Slider.h"
#include "games/candy/CandyBoardView.h"
#include "games/match/CMatchLevel.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using namespace tg::candy;

// Filler kinds 2..5 with no line and no move; the test's own candies are a (0), b (1), B (bomb).
int filler(int cell) { return 2 + (column(cell) + 2 * row(cell)) % 4; }

// The game started on a board of the test's choosing: the bottom rows as a picture (top line first),
// '.' filler, and filler above.
class TestMatch : public tg::CMatchLevel {
public:
    // Static because createLevelScene makes the layer without arguments, so the picture has to be
    // in place before the scene is created.
    static inline std::vector<std::string> nextPicture;
    std::string getClassName() const override { return "TestMatch"; }

protected:
    int fillKind(int cell) override {
        const int rows = static_cast<int>(nextPicture.size());
        if (tg::candy::row(cell) >= rows) return filler(cell);
        const char ch = nextPicture[rows - 1 - tg::candy::row(cell)][column(cell) - 1];
        return ch == '.' ? filler(cell) : ch == 'B' ? tg::kBombKind : ch - 'a';
    }
};

const char* const kClick = "my/sound/btn.mp3";
const char* const kHit = "my/sound/pz.mp3";

// Swapping 3 with 11 lines up the bottom row's a's; 45 and 46 are filler that make nothing.
const std::vector<std::string> kOneMove = {
    "..a.....",
    "aa......",
};

class MatchLevelTest : public ShellTest {
protected:
    // The game index and the picture are set before the scene is created, because the layer reads
    // its kinds from the picture as it fills the board. The single step leaves the candies still
    // dropping; use startSettled for a board at rest.
    tg::CMatchLevel* start(std::vector<std::string> picture = kOneMove, eng::Size frame = {450, 800}) {
        boot(frame);
        tg::g_ePlayType = tg::kGameMatch;
        TestMatch::nextPicture = std::move(picture);
        eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestMatch>());
        h->step(1);
        return level();
    }
    // Started and settled after the first board check.
    tg::CMatchLevel* startSettled(std::vector<std::string> picture = kOneMove) {
        // The sounds are cleared last, so clicks() and hits() count only what the test itself
        // causes. A picture that already holds a line may still be cascading after 0.6 s and would
        // fail the settled check.
        auto* l = start(std::move(picture));
        h->advance(0.6f);
        EXPECT_TRUE(l->settled());
        h->clearSounds();
        return l;
    }
    // Looked up anew on each call, and null while the running layer is not a match level.
    tg::CMatchLevel* level() { return dynamic_cast<tg::CMatchLevel*>(layer()); }
    // Steps until the cascade rests (the filler may fall into new lines).
    bool settle() {
        // The cap of 1200 steps keeps a cascade that does not come to rest from hanging the run;
        // the result tells the caller which way the loop ended.
        for (int i = 0; i < 1200 && !level()->settled(); ++i) h->step(1);
        return level()->settled();
    }
    // cellCentre is measured from the middle of the board, so a touch needs the board's own
    // position added. Candy sprites are children of the board window, which is why the tests
    // compare their positions with cellCentre alone.
    eng::Vec2 at(int cell) { return level()->boardCentre() + toVec(cellCentre(cell)); }
    void tapCell(int cell) { h->tap(at(cell).x, at(cell).y); }
    void drag(int from, int to) {
        h->touch(eng::TouchPhase::Began, at(from).x, at(from).y);
        h->touch(eng::TouchPhase::Moved, at(to).x, at(to).y);
        h->touch(eng::TouchPhase::Ended, at(to).x, at(to).y);
    }
    // The id belongs to the candy and not to the cell: a test notes it before a move and uses it
    // afterwards to find the same sprite or to see that a cell was refilled.
    int candyOf(int cell) { return level()->model().cell(cell).candy; }
    eng::Sprite* frame() { return h->find<eng::Sprite>("draw"); }
    int clicks() { return countSounds(h->sounds(), "play", kClick); }
    int hits() { return countSounds(h->sounds(), "play", kHit); }
    float bar() { return level()->timeBar()->getPercent(); }
};

TEST_F(MatchLevelTest, OpensFromItsTileOnTheGameSelect) {
    boot();
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->tap(116.7f, 590.8f); // the "Match" tile, first on the first page
    ASSERT_TRUE(waitFor("CMatchLevel"));
    EXPECT_EQ(tg::g_ePlayType, tg::kGameMatch);
    EXPECT_EQ(level()->scoreKeyName(), "score_0");
}

TEST_F(MatchLevelTest, TheBoardSitsUnderTheBarOnACheckerboardAndTheCandiesDropIn) {
    auto* l = start(kOneMove, {600, 1200}); // visible 450 x 900
    const float viewH = tg::g_viewSize.height;
    const float barH = l->timeBar()->getContentSize().height;
    auto* window = h->find<eng::ClippingNode>("cai_jian");
    ASSERT_EQ(window, l->window());
    // The window is centred in the height left under the panel, the time bar and a gap of 5.
    EXPECT_EQ(window->getPosition(),
              eng::Vec2(tg::g_viewSize.width / 2, (viewH - l->panelHeight() - barH - 5) / 2));
    EXPECT_EQ(window->getLocalZOrder(), 1);
    // Any LayerColor child of the window counts as a square, so the total of 80 (8 columns by 10
    // rows) also says that the window holds no other colour layer. Half of them carry the darker
    // opacity.
    int squares = 0, dark = 0;
    for (eng::Node* child : window->getChildren())
        if (auto* square = dynamic_cast<eng::LayerColor*>(child)) {
            ++squares;
            dark += square->getOpacity() == 64;
            EXPECT_EQ(square->getContentSize(), eng::Size(kPitch, kPitch));
        }
    EXPECT_EQ(squares, 80);
    EXPECT_EQ(dark, 40);
    ASSERT_NE(frame(), nullptr);
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_EQ(frame()->getLocalZOrder(), 1);

    eng::Sprite* top = l->candySprite(candyOf(80));
    ASSERT_NE(top, nullptr);
    EXPECT_LT(top->getPosition().distance(toVec(spawnPoint(80))), 10) << "from over the board";
    // rfind with position 0 can match only at the very start, so a result of 0 means that the file
    // name begins with this folder.
    EXPECT_EQ(top->getFileName().rfind("my/bubble/1/", 0), 0u);
    EXPECT_TRUE(l->model().isBusy(80)) << "a dropping candy cannot be taken";
    h->advance(0.5f);
    EXPECT_EQ(top->getPosition(), toVec(cellCentre(80)));
    EXPECT_TRUE(l->settled());
}

TEST_F(MatchLevelTest, LinesOfTheFirstBoardClearThemselvesScoreAndRefill) {
    auto* l = start({"aaa....."});
    const int old = candyOf(2);
    h->advance(0.5f);
    EXPECT_EQ(l->score(), 18);
    EXPECT_EQ(hits(), 1);
    EXPECT_FALSE(l->model().hasCandy(2)) << "shrinking away";
    EXPECT_GE(l->burstCount(), 3u);
    h->advance(0.5f);
    EXPECT_NE(candyOf(2), old) << "refilled from above";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(l->model().linesOnBoard().empty());
    h->advance(0.5f);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(),
              std::to_string(l->score()) + " / " + std::to_string(l->score()));
}

TEST_F(MatchLevelTest, ABombInTheBottomRowClearsTheRowAndItsColumnFor221) {
    auto* l = start({"..B....."});
    h->advance(0.5f);
    EXPECT_EQ(l->score(), 221);
    // The bomb stands in cell 3, so row cells 1 to 8 and column cells 3, 11, ... 75 go: 8 + 10 - 1
    // = 17 candies, the shared cell counted once. Cell 12 is in neither and must stay.
    for (int cell : {1, 8, 3, 11, 43, 75}) EXPECT_FALSE(l->model().hasCandy(cell)) << cell;
    EXPECT_TRUE(l->model().hasCandy(12));
    h->advance(0.9f);
    EXPECT_TRUE(l->settled());
    for (int cell = 1; cell <= kCellCount; ++cell) EXPECT_TRUE(l->model().hasCandy(cell)) << cell;
}

TEST_F(MatchLevelTest, TapsSelectAndASwapWithALineScoresAndGivesTimeBack) {
    auto* l = startSettled();
    // After 0.6 s the bar stands near 0.6 / 180 * 100 = 0.33, less than the 1.8 that the line
    // gives back. Starting from 10 leaves room to see the whole amount come off.
    l->timeBar()->setPercent(10);
    tapCell(11);
    ASSERT_TRUE(frame()->isVisible());
    EXPECT_EQ(frame()->getPosition(), toVec(cellCentre(11)));
    tapCell(11);
    EXPECT_EQ(l->selection().selected, 11) << "the same candy stays selected";
    // Cell 11 is row 1, column 3 and cell 20 is row 2, column 4, so they touch only at a corner
    // and no swap starts.
    tapCell(20);
    EXPECT_EQ(l->selection().selected, 20) << "a diagonal candy is selected instead";
    tapCell(11);
    const int fromEleven = candyOf(11);
    tapCell(3); // the neighbour below
    EXPECT_FALSE(frame()->isVisible());
    // The four selecting taps before it are silent; only the swap clicks.
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(l->model().isBusy(3));
    h->advance(0.1f);
    EXPECT_FLOAT_EQ(l->candySprite(fromEleven)->getScale(), 1.2f) << "pulses while it moves";
    h->advance(0.1f);
    EXPECT_EQ(l->score(), 18);
    EXPECT_EQ(hits(), 1);
    // 18 points give back 1.8, and the 0.2 s of the swap add 0.11, so about 8.31 is expected. The
    // tolerance of 0.05 is 0.09 s of bar time, room for a few extra frames.
    EXPECT_NEAR(bar(), 10 - 1.8f + 0.2f / 180 * 100, 0.05f) << "a tenth of the points back";
    EXPECT_TRUE(l->model().swaps().empty());
    EXPECT_TRUE(settle());
}

TEST_F(MatchLevelTest, ADragOntoANeighbourSwapsWithoutATap) {
    auto* l = startSettled();
    drag(3, 11);
    // The list is flat, with the cell dragged onto before the cell the drag began on. It is read
    // before time advances, because a resolved swap leaves the list.
    EXPECT_EQ(l->model().swaps(), (std::vector<int>{11, 3}));
    h->advance(0.2f);
    EXPECT_EQ(l->score(), 18);
}

TEST_F(MatchLevelTest, ASwapWithoutALineGoesBackWithTwoClicksAndScoresNothing) {
    auto* l = startSettled();
    // By the filler formula cell 45 holds 2 + 15 % 4 = 5 and cell 46 holds 2 + 16 % 4 = 2. Neither
    // kind meets its like around the other cell, so the swap must turn back. Each way takes 0.2 s.
    const int a = candyOf(45), b = candyOf(46);
    tapCell(45);
    tapCell(46);
    h->advance(0.2f);
    EXPECT_EQ(l->candySprite(a)->getPosition(), toVec(cellCentre(46))) << "out to the other cell";
    EXPECT_EQ(clicks(), 2) << "the swap's and the return's";
    h->advance(0.2f);
    EXPECT_EQ(candyOf(45), a);
    EXPECT_EQ(candyOf(46), b);
    EXPECT_EQ(l->candySprite(a)->getPosition(), toVec(cellCentre(45)));
    EXPECT_EQ(l->score(), 0);
    EXPECT_TRUE(l->settled());
    EXPECT_EQ(hits(), 0);
}

TEST_F(MatchLevelTest, AFallingCandyCannotBeTakenAndMovesTextRefusesIt) {
    auto* l = startSettled();
    ASSERT_TRUE(l->playMove("swap 3 11"));
    h->advance(0.2f + 0.5f); // resolved, then the line shrinks away and the fall starts
    ASSERT_TRUE(l->model().isBusy(3));
    tapCell(3);
    EXPECT_EQ(l->selection().selected, -1);
    // Cells 4 and 3 are neighbours, so it is only the busy candy in 3 that makes this move fail.
    EXPECT_FALSE(l->playMove("swap 4 3"));
    EXPECT_FALSE(l->playMove("swap 40 50")) << "not neighbours";
    EXPECT_FALSE(l->playMove("jump")) << "not a move";
    h->advance(0.4f);
    EXPECT_TRUE(l->playMove("tap 3"));
    EXPECT_EQ(l->selection().selected, 3);
}

TEST_F(MatchLevelTest, ASwapWhoseCandyACascadeTakesIsAbandonedAndItsOtherCandyGoesHome) {
    // Swapping 3 and 11 clears the bottom row's a's; the fall brings the b of 19 down beside 12 and 13.
    auto* l = startSettled({
        "..b.....",
        "..abb...",
        "aa......",
    });
    ASSERT_TRUE(l->playMove("swap 3 11"));
    // The step counts matter: the second swap has to start while the b is still falling, and its
    // own 12 steps have to outlast the landing. A change to the fall or swap times means choosing
    // new counts.
    h->step(51); // the fall is under way; 13 and 14 stand still
    ASSERT_FALSE(l->model().isBusy(13));
    const int fromFourteen = candyOf(14), fromThirteen = candyOf(13);
    ASSERT_TRUE(l->playMove("swap 14 13"));
    h->step(12); // the board check has taken 11, 12, 13 before this swap resolves
    EXPECT_NE(candyOf(13), fromThirteen) << "taken by the line of b's (and refilled at once)";
    EXPECT_GE(l->score(), 36) << "both lines scored (a refill may add more)";
    EXPECT_TRUE(l->model().swaps().empty());
    EXPECT_EQ(candyOf(14), fromFourteen);
    EXPECT_EQ(l->candySprite(fromFourteen)->getPosition(), toVec(cellCentre(14))) << "back on its own cell";
    EXPECT_FALSE(l->model().isBusy(14));
    ASSERT_TRUE(settle());
    for (int cell = 1; cell <= kCellCount; ++cell)
        EXPECT_EQ(l->candySprite(candyOf(cell))->getPosition(), toVec(cellCentre(cell))) << cell;
}

TEST_F(MatchLevelTest, ABoardThatRestsWithoutAMoveAfterASwapWentBackGetsItsColourBomb) {
    // The bottom row's a's clear and their columns fall. While they fall, 29 and 21 swap: no line, so they
    // go back. The fall's board check runs while they stand exchanged, and sees the one move that exists
    // only then (29's b beside 31 and 32); once they are back the board rests without a move.
    auto* l = start({
        "......bb",
        "....b...",
        "........",
        "aaa.....",
    });
    h->step(62); // the removal is over and the fall under way
    ASSERT_FALSE(l->model().isBusy(29));
    ASSERT_TRUE(l->playMove("swap 29 21"));
    ASSERT_TRUE(settle());
    for (int cell = 1; cell <= kCellCount; ++cell) ASSERT_TRUE(l->model().hasCandy(cell)) << cell;
    EXPECT_EQ(l->model().kind(21), 1) << "the swap went back";
    EXPECT_TRUE(l->model().hasMove()) << "resting without a move and without the rescue";
    EXPECT_TRUE(l->model().hasColourBomb());
}

TEST_F(MatchLevelTest, TheBarEndsTheGameAfter180SecondsAndStandsStillWhilePaused) {
    auto* l = startSettled();
    h->key(6);
    ASSERT_TRUE(l->isPaused());
    const float before = bar();
    h->advance(2);
    EXPECT_EQ(bar(), before);
    EXPECT_TRUE(l->timeBar()->getSlidBallRenderer()->areActionsPaused()) << "the thumb stops pulsing";
    h->key(6);
    // With the 0.6 s of startSettled this comes to about 179.6 s, just short of the end, and the
    // next second passes it. Had the 2 s of pause counted, the game would be over here already.
    h->advance(179);
    EXPECT_FALSE(l->isGameOver());
    h->advance(1);
    EXPECT_TRUE(l->isGameOver());
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    EXPECT_NE(l->getChildByTag(tg::kPopTag), nullptr);
    tapCell(11);
    EXPECT_EQ(l->selection().selected, -1) << "the board takes no more touches";
}

TEST_F(MatchLevelTest, ACascadeThatEndsAfterTheBarIsFullStillScores) {
    auto* l = start({"aaa....."});
    // The bar is filled before the first board check, so the game ends while the line of a's still
    // stands. Its points must still reach both the score and the store.
    l->timeBar()->setPercent(100);
    h->step(1);
    ASSERT_TRUE(l->isGameOver());
    h->advance(0.5f);
    EXPECT_EQ(l->score(), 18);
    EXPECT_EQ(store().getIntegerForKey("score_0", 0), 18);
}

} // namespace

namespace {

TEST_F(MatchLevelTest, FiveSecondsAtRestPulseASwapThatScoresUntilTheNextTouch) {
    auto* l = startSettled();
    h->tap(5, 5); // off the board: the wait starts now
    h->advance(4.9f);
    EXPECT_FALSE(l->hint()) << "not before five seconds";
    h->advance(0.2f);
    ASSERT_TRUE(l->hint());
    const auto [a, b] = *l->hint();
    EXPECT_TRUE(tg::isSideNeighbour(a, b));
    EXPECT_TRUE(l->settled()) << "a pulse is not a board in motion";
    eng::Sprite* candy = l->candySprite(candyOf(a));
    float biggest = 0;
    for (int i = 0; i < 60; ++i, h->step(1)) biggest = std::max(biggest, candy->getScale());
    EXPECT_GT(biggest, l->candyScale() * 1.1f) << "it pulses";
    // A touch anywhere ends it; the candies are as they were.
    h->tap(5, 5);
    EXPECT_FALSE(l->hint());
    EXPECT_FLOAT_EQ(candy->getScale(), l->candyScale());
    h->advance(4.9f);
    EXPECT_FALSE(l->hint()) << "the wait starts again";
    // What it named scores.
    ASSERT_TRUE(l->playMove("swap " + std::to_string(a) + " " + std::to_string(b)));
    EXPECT_FALSE(l->hint());
    ASSERT_TRUE(settle());
    EXPECT_GT(l->score(), 0);
}

TEST_F(MatchLevelTest, ABoardWithoutAMoveIsRescuedAndNeverHinted) {
    auto* l = startSettled({}); // filler only: no move
    ASSERT_TRUE(l->model().hasColourBomb()) << "rescued";
    h->advance(12);
    EXPECT_FALSE(l->hint());
}

TEST_F(MatchLevelTest, AKeyEndsTheHint) {
    auto* l = startSettled();
    h->advance(5.1f);
    ASSERT_TRUE(l->hint());
    h->runtime().keyPressed(eng::KeyCode::KEY_LEFT_ARROW);
    EXPECT_FALSE(l->hint());
}

} // namespace
