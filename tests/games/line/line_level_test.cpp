// The line game on its layer: the board and its segments, drawing a chain with the finger, undoing,
// the points, the penalty and its floor, long chains, cancelled touches, the fall and the end.

#include "tests/ui/ShellFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Slider.h"
#include "games/candy/CandyBoardView.h"
#include "games/line/CLineLevel.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using namespace tg::candy;

// Filler kinds 2..5 in which no two neighbours match; the test's own candies are a (0) and b (1).
int filler(int cell) { return 2 + (column(cell) % 2) + 2 * (tg::candy::row(cell) % 2); }

// The game started on a board of the test's choosing: bottom rows as a picture (top line first), '.'
// filler, and filler above.
class TestLine : public tg::CLineLevel {
public:
    // Static because createLevelScene<TestLine>() takes no argument: the picture must be set
    // before the scene is made, and it stays until another test replaces it.
    static inline std::vector<std::string> nextPicture;
    std::string getClassName() const override { return "TestLine"; }

protected:
    int fillKind(int cell) override {
        const int rows = static_cast<int>(nextPicture.size());
        if (tg::candy::row(cell) >= rows) return filler(cell);
        const char ch = nextPicture[rows - 1 - tg::candy::row(cell)][column(cell) - 1];
        return ch == '.' ? filler(cell) : ch - 'a';
    }
};

const char* const kClick = "my/sound/btn.mp3";
const char* const kHit = "my/sound/pz.mp3";

class LineLevelTest : public ShellTest {
protected:
    // Hands over a board at rest with no sounds counted yet. A test that wants to see the candies
    // still dropping has to build the scene itself, because this runs past the drop-in.
    tg::CLineLevel* start(std::vector<std::string> picture, eng::Size frame = {450, 800}) {
        boot(frame);
        tg::g_ePlayType = tg::kGameLine;
        TestLine::nextPicture = std::move(picture);
        eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestLine>());
        h->step(1);
        h->advance(0.5f); // the candies have dropped in
        h->clearSounds();
        return level();
    }
    tg::CLineLevel* level() { return dynamic_cast<tg::CLineLevel*>(layer()); }
    eng::Vec2 at(int cell) { return level()->boardCentre() + toVec(cellCentre(cell)); }
    void down(int cell) { h->touch(eng::TouchPhase::Began, at(cell).x, at(cell).y); }
    void move(int cell, eng::Vec2 off = {}) {
        h->touch(eng::TouchPhase::Moved, at(cell).x + off.x, at(cell).y + off.y);
    }
    void up(int cell) { h->touch(eng::TouchPhase::Ended, at(cell).x, at(cell).y); }
    // Leaves the finger down, so a test can look at the open chain before it calls up(). The moves
    // jump from centre to centre with no points between. The list must not be empty, since front()
    // is read first.
    void draw(const std::vector<int>& cells) {
        down(cells.front());
        for (size_t i = 1; i < cells.size(); ++i) move(cells[i]);
    }
    int shownSegments() {
        int n = 0;
        for (eng::Sprite* s : level()->segments()) n += s->isVisible();
        return n;
    }
    // Goes from cell to candy to sprite, so after a fall the same cell gives another sprite. A
    // test that follows one candy through its removal must keep the pointer from before.
    eng::Sprite* candyAt(int cell) { return level()->candySprite(level()->model().cell(cell).candy); }
    int clicks() { return countSounds(h->sounds(), "play", kClick); }
    int hits() { return countSounds(h->sounds(), "play", kHit); }
    float bar() { return level()->timeBar()->getPercent(); }
};

TEST_F(LineLevelTest, OpensFromItsTileOnTheGameSelect) {
    boot();
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->tap(333.3f, 296.4f); // the "Line" tile, sixth on the first page
    ASSERT_TRUE(waitFor("CLineLevel"));
    EXPECT_EQ(tg::g_ePlayType, tg::kGameLine);
    EXPECT_EQ(level()->scoreKeyName(), "score_5");
}

TEST_F(LineLevelTest, TheBoardSitsUnderTheBarWithTenHiddenSegmentsUnderTheCandies) {
    boot({450, 1000});
    tg::g_ePlayType = tg::kGameLine;
    TestLine::nextPicture = {};
    eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestLine>());
    // One frame only, unlike start(): the depth order and the free cells are checked while the
    // candies are still on their way.
    h->step(1);
    auto* l = level();
    const float barH = l->timeBar()->getContentSize().height;
    EXPECT_EQ(h->find("cai_jian")->getPosition(),
              eng::Vec2(tg::g_viewSize.width / 2, (tg::g_viewSize.height - l->panelHeight() - barH - 5) / 2));
    EXPECT_EQ(l->ConvPt({0, 0}), l->boardCentre());
    ASSERT_EQ(l->segments().size(), 10u);
    EXPECT_EQ(shownSegments(), 0);
    EXPECT_EQ(l->segments()[0]->getFileName(), "my/btn/link_line.png");
    EXPECT_EQ(l->segments()[0]->getLocalZOrder(), 1);
    eng::Sprite* candy = candyAt(1);
    EXPECT_EQ(candy->getLocalZOrder(), 3) << "the first candies drop in over the later ones";
    EXPECT_FALSE(l->model().isBusy(1)) << "the drop-in does not make a cell busy";
    h->advance(0.5f);
    EXPECT_EQ(candy->getPosition(), toVec(cellCentre(1)));
    EXPECT_TRUE(l->settled());
}

TEST_F(LineLevelTest, AChainOfThreeClicksWigglesDrawsSegmentsAndScores18) {
    auto* l = start({"aaa....."});
    draw({1, 2, 3});
    EXPECT_EQ(clicks(), 3);
    EXPECT_EQ(l->path().cells, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(shownSegments(), 2);
    // Segment i joins path cells i and i + 1, so segment 1 sits half a pitch left of cell 3.
    // Sideways links are turned by 90, upward ones stay at 0.
    EXPECT_EQ(l->segments()[1]->getPosition(), toVec(cellCentre(3)) + eng::Vec2(-kPitch / 2, 0));
    EXPECT_EQ(l->segments()[1]->getRotation(), 90);
    h->step(6);
    EXPECT_NE(candyAt(2)->getRotation(), 0) << "linked candies wiggle";
    EXPECT_LT(candyAt(2)->getScale(), 1);
    // Taken now, because the model lets go of the candy on release while its sprite is still
    // shrinking.
    eng::Sprite* first = candyAt(1);

    // Gives the bar room to move back: 18 / 20 = 0.9 comes off, so 10 becomes 9.1.
    l->timeBar()->setPercent(10);
    up(3);
    EXPECT_EQ(hits(), 1);
    EXPECT_EQ(l->score(), 18);
    EXPECT_NEAR(bar(), 10 - 0.9f, 0.01f) << "a twentieth of the points back";
    EXPECT_EQ(shownSegments(), 0);
    EXPECT_TRUE(l->path().cells.empty());
    EXPECT_FALSE(l->model().hasCandy(1));
    const float turned = first->getRotation();
    h->step(6);
    EXPECT_NE(first->getRotation(), turned) << "a linked candy swings on while it shrinks";
    EXPECT_LT(first->getScale(), 0.85f) << "and the shrink wins over the wiggle's pulse";
    h->advance(0.5f);
    EXPECT_TRUE(l->model().hasCandy(1)) << "the column fell";
    // The candy from above already belongs to the cell while it falls; busy marks that it has not
    // landed.
    EXPECT_TRUE(l->model().isBusy(1));
    h->advance(0.3f);
    EXPECT_TRUE(l->settled());
    const auto& children = l->window()->getChildren();
    // Only the address is compared; the sprite may already be freed and must not be read.
    EXPECT_EQ(std::find(children.begin(), children.end(), first), children.end()) << "gone from the board";
}

TEST_F(LineLevelTest, DraggingBackOntoTheSecondToLastUndoesOnlyTheLastLink) {
    auto* l = start({
        "aa......",
        "aa......",
    });
    draw({1, 2, 10, 9});
    ASSERT_EQ(shownSegments(), 3);
    EXPECT_EQ(l->segments()[1]->getRotation(), 0) << "up";
    EXPECT_EQ(l->segments()[2]->getRotation(), 90) << "left";
    h->clearSounds();
    move(10);
    EXPECT_EQ(l->path().cells, (std::vector<int>{1, 2, 10}));
    EXPECT_EQ(shownSegments(), 2);
    EXPECT_FALSE(l->segments()[2]->isVisible());
    EXPECT_EQ(candyAt(9)->getRotation(), 0);
    EXPECT_EQ(clicks(), 1);
    // Cell 1 touches 10 diagonally and holds the same kind, so only its being in the path already
    // keeps it from being linked.
    move(1);
    EXPECT_EQ(l->path().cells, (std::vector<int>{1, 2, 10})) << "an older cell: nothing";
    move(9);
    EXPECT_EQ(l->segments()[2]->getRotation(), 90);
    move(1);
    EXPECT_EQ(l->path().cells, (std::vector<int>{1, 2, 10, 9})) << "no crossing back to the start";
}

TEST_F(LineLevelTest, TheFingerMustComeWithin20UnitsAndTheChainTakesNeighboursOfItsKindOnly) {
    auto* l = start({"a.ab.a.."});
    down(1);
    move(2);
    EXPECT_EQ(l->path().cells.size(), 1u) << "another kind";
    move(3, {0, 0});
    EXPECT_EQ(l->path().cells.size(), 1u) << "a jump over a cell";
    up(1);
    h->clearSounds();

    auto* l2 = start({"aa......", "a......."});
    down(1);
    move(10, {21, 0});
    EXPECT_EQ(l2->path().cells.size(), 1u) << "21 units from the centre";
    // Offset by 20 on both axes, the finger is about 28 units from the centre and still links, so
    // the reach is judged on each axis apart and 20 itself counts. One unit more on a single axis,
    // as above, is too far.
    move(10, {-20, 20});
    EXPECT_EQ(l2->path().cells, (std::vector<int>{1, 10})) << "a diagonal, within reach";
}

TEST_F(LineLevelTest, AChainOfTwoCosts11NeverBelowZeroAndPushesTheBarOn) {
    auto* l = start({
        "aa......",
        "bb......",
        "aaa.....",
    });
    l->timeBar()->setPercent(10);
    draw({9, 10});
    up(10);
    EXPECT_EQ(l->score(), 0) << "never below 0";
    // The bar takes the full penalty although the score has nothing to lose: 11 / 20 = 0.55 on top
    // of 10.
    EXPECT_NEAR(bar(), 10.55f, 0.01f);
    EXPECT_FALSE(l->model().hasCandy(9)) << "both candies go";
    h->advance(0.2f);
    EXPECT_NEAR(h->find("score/sub_score")->getScale(), 0.5f, 0.01f) << "the number shrinks for a penalty";
    h->advance(0.7f); // the a's above have fallen onto 9 and 10

    draw({1, 2, 3});
    up(3);
    h->advance(0.9f); // and now onto 1 and 2
    ASSERT_EQ(l->score(), 18);
    draw({1, 2});
    up(2);
    EXPECT_EQ(l->score(), 7);
    // One frame after the release the shown number is still on its way from 18 to 7, while score()
    // changed at once.
    h->step(1);
    EXPECT_GT(l->displayedScore(), 7) << "the panel counts down";
    h->advance(0.5f);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "7 / 18") << "the best reached stays";
}

TEST_F(LineLevelTest, ASingleCandyIsReleasedUnchangedAndACancelledTouchDropsTheChain) {
    auto* l = start({"aaa....."});
    down(1);
    up(1);
    EXPECT_TRUE(l->model().hasCandy(1));
    EXPECT_EQ(candyAt(1)->getRotation(), 0);
    // A score of 0 alone would prove little, since the floor hides a penalty; the candy still in
    // place and the absence of a hit sound settle it.
    EXPECT_EQ(l->score(), 0);
    EXPECT_EQ(hits(), 0);

    draw({1, 2, 3});
    h->touch(eng::TouchPhase::Cancelled, at(3).x, at(3).y);
    EXPECT_TRUE(l->path().cells.empty());
    EXPECT_EQ(shownSegments(), 0);
    EXPECT_EQ(l->score(), 0);
    EXPECT_TRUE(l->model().hasCandy(3));
    EXPECT_EQ(candyAt(2)->getRotation(), 0);
    down(5);
    EXPECT_EQ(l->path().cells, (std::vector<int>{5})) << "the next touch starts afresh";
}

TEST_F(LineLevelTest, AChainLetGoBehindThePauseDialogIsDroppedNotScoredLater) {
    auto* l = start({"aaa....."});
    draw({1, 2, 3});
    h->key(6);
    up(3);
    EXPECT_TRUE(l->path().cells.empty());
    EXPECT_EQ(shownSegments(), 0);
    EXPECT_EQ(candyAt(2)->getRotation(), 0) << "no wiggle left behind the dialog";
    h->key(6);
    h->advance(0.5f);
    // A fresh touch on the top right cell, far from the chain: had the path survived the pause,
    // this release could still score its 18 points.
    down(80);
    up(80);
    EXPECT_EQ(l->score(), 0) << "a later tap elsewhere does not resolve the old chain";
    EXPECT_TRUE(l->model().hasCandy(1) && l->model().hasCandy(2) && l->model().hasCandy(3));
}

TEST_F(LineLevelTest, ALongChainMakesMoreSegmentsAndKeepsThem) {
    auto* l = start({"aaaaaaaa", "aaaaaaaa"});
    // Along the bottom row to 8, up to 16 and back to 11: 14 cells need 13 segments, three more
    // than the ten made at the start.
    draw({1, 2, 3, 4, 5, 6, 7, 8, 16, 15, 14, 13, 12, 11});
    EXPECT_EQ(l->segments().size(), 13u);
    EXPECT_EQ(shownSegments(), 13);
    EXPECT_EQ(l->segments()[7]->getRotation(), 0) << "8 to 16 goes up";
    up(11);
    EXPECT_EQ(l->score(), tg::chainPoints(14));
    EXPECT_EQ(l->segments().size(), 13u);
    EXPECT_EQ(shownSegments(), 0);
}

TEST_F(LineLevelTest, MovesTextDrawsAsAFingerWould) {
    auto* l = start({"aab....."});
    EXPECT_FALSE(l->playMove("chain 1 2 3 x"));
    // True says that the chain was played, not that each cell joined it: 3 holds a b, so the
    // release settles 1 and 2 as a pair.
    EXPECT_TRUE(l->playMove("chain 1 2 3"));
    EXPECT_EQ(l->score(), 0) << "the b refused, the pair of a's costs 11 from 0";
    EXPECT_FALSE(l->model().hasCandy(1));
    EXPECT_TRUE(l->model().hasCandy(3));
    EXPECT_FALSE(l->playMove("chain 1")) << "the cell is empty while its candy shrinks";
}

TEST_F(LineLevelTest, AGameEndsAtAFullBarAsARecordAndABestBeatenEarlierIsKept) {
    auto* l = start({"....bb..", "aaa....."}); // the pair of b's stays put while the a's go
    draw({1, 2, 3});
    up(3);
    ASSERT_EQ(store().getIntegerForKey("score_5", 0), 18) << "stored the moment it is beaten";
    h->advance(0.9f);
    ASSERT_TRUE(l->settled());
    // A pair of one kind somewhere on the board costs 11 points.
    int a = 0, b = 0;
    // Finds a pair joined sideways or upwards. onBoard() comes first so that kind() is not asked
    // for a cell past 80, and isLinkNeighbour() rejects c + 1 where it wraps to the next row, as
    // from 8 to 9. The b's on 13 and 14 have not moved, so there is a pair to find.
    for (int c = 1; c <= kCellCount && !a; ++c)
        for (int n : {c + 1, c + 8})
            if (onBoard(n) && tg::isLinkNeighbour(c, n) && l->model().kind(c) == l->model().kind(n)) {
                a = c;
                b = n;
                break;
            }
    ASSERT_NE(a, 0);
    draw({a, b});
    up(b);
    ASSERT_EQ(l->score(), 7);
    l->timeBar()->setPercent(100);
    h->step(2);
    ASSERT_TRUE(l->isGameOver());
    // Two different yardsticks: the dialog compares the final 7 with the best from before the
    // game, while the store keeps the 18 reached on the way.
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord) << "7 beats the best at the start, 0";
    EXPECT_EQ(store().getIntegerForKey("score_5", 0), 18) << "the best is never lowered";
    h->clearSounds();
    h->key(6);
    EXPECT_EQ(clicks(), 0) << "keys do nothing once it is over";
    EXPECT_FALSE(l->isPaused());
}

} // namespace
