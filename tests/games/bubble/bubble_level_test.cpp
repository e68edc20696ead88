// The bubble shooter on its layer: the start, aiming, swapping and firing, walls, landing and bursts, the
// new row, the ends of a game, pause and the move text.

#include "tests/ui/ShellFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "games/bubble/CBubbleLevel.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using tg::CBubbleLevel;
namespace bb = tg::bubble;

// The game started from a board of the test's choosing.
class TestBubble : public CBubbleLevel {
public:
    // Static because createLevelScene builds the layer itself and gives a test no chance to hand
    // it a board, so it has to be filled before the scene is created.
    static inline std::map<int, int> nextBoard;
    std::string getClassName() const override { return "TestBubble"; }

protected:
    // Returns a copy, so the layer starts from its own map and nextBoard keeps its contents.
    std::map<int, int> startBoard() override { return nextBoard; }
};

// Rows from the top: '.' free, 'a'.. colours 0..; spaces are ignored.
std::map<int, int> board(const std::vector<std::string>& rows) {
    // Each line begins at its row's own first cell, so a short line leaves the rest of its row
    // free without shifting the next one. In {"b......aa.", " .....cc.."} the a's take cells 8 and
    // 9, and the c's, counted from 11, take 16 and 17.
    std::map<int, int> cells;
    int row = 0;
    for (const std::string& line : rows) {
        int cell = tg::bubbleFirstCellOfRow(row++);
        for (char ch : line) {
            if (ch == ' ') continue;
            if (ch != '.') cells[cell] = ch - 'a';
            ++cell;
        }
    }
    return cells;
}

// Rows 0 to `lastRow` full, colours repeating so that no three of a colour touch anywhere near the middle.
std::map<int, int> fullRows(int lastRow) {
    // The factor 2 shifts the pattern from row to row: cells 1, 2 and 11, which touch one another,
    // get colours 0, 1 and 2. With lastRow 10 the loop fills cells 1 to 105, with 11 all 114.
    std::map<int, int> cells;
    for (int n = 1; n < tg::bubbleFirstCellOfRow(lastRow + 1); ++n)
        cells[n] = (tg::bubbleColumnOf(n) + 2 * tg::bubbleRowOf(n)) % 3;
    return cells;
}

// Expected on a release and again on a landing, while kHit is expected only when bubbles burst.
const char* const kClick = "my/sound/btn.mp3";
const char* const kHit = "my/sound/pz.mp3";

class BubbleLevelTest : public ShellTest {
protected:
    // Runs the game's own opening board. The play type is set before the scene is built, and one
    // frame passes before the layer is looked up.
    CBubbleLevel* start(eng::Size frame = {450, 800}) {
        boot(frame);
        tg::g_ePlayType = tg::kGameBubble;
        eng::Director::getInstance()->replaceScene(CBubbleLevel::createScene());
        h->step(1);
        return level();
    }
    // Same start as above but with given cells. The board must be in nextBoard before
    // createLevelScene runs, and the scene is made with physics because shots fly and touch as
    // physics bodies.
    CBubbleLevel* startWith(std::map<int, int> cells) {
        boot();
        tg::g_ePlayType = tg::kGameBubble;
        TestBubble::nextBoard = std::move(cells);
        eng::Director::getInstance()->replaceScene(
            tg::createLevelScene<TestBubble>(tg::SceneKind::WithPhysics));
        h->step(1);
        return level();
    }
    // Null when another kind of layer is running. The helpers below use the result unchecked, so
    // they need the bubble game on screen.
    CBubbleLevel* level() { return dynamic_cast<CBubbleLevel*>(layer()); }
    eng::Node* shooter() { return level()->shooterNode(); }
    // Found by name, and a swap exchanges the names, so a test that follows one bubble through a
    // swap has to keep the pointer it got before.
    eng::Node* current() { return shooter()->getChildByName("paopao2"); }
    eng::Node* next() { return shooter()->getChildByName("next_ball"); }
    // A node's bounding box in the layer's coordinates (the next bubble is the shooter's child).
    eng::Rect layerBox(eng::Node* n) {
        // Two opposite corners go through the parent's transform, and min and abs put them in
        // order again if a turn has flipped them. The middle stays exact at any rotation of the
        // shooter, but width and height are those of the real box only while it is not turned.
        const eng::Rect b = n->getBoundingBox();
        const eng::Vec2 lo = n->getParent()->convertToWorldSpace({b.getMinX(), b.getMinY()});
        const eng::Vec2 hi = n->getParent()->convertToWorldSpace({b.getMaxX(), b.getMaxY()});
        return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
    }
    // A shot carries this name only while it flies, so null means that none is in the air. With
    // several in flight this gives just one of them.
    eng::Node* shot() { return level()->getChildByName("paopao"); }
    int clicks() { return countSounds(h->sounds(), "play", kClick); }
    int hits() { return countSounds(h->sounds(), "play", kHit); }
    // A dialog on its way out still counts, so a result of 1 also rules out a second one that
    // replaced the first.
    int dialogs() {
        int n = 0;
        for (eng::Node* c : level()->getChildren())
            n += c->getTag() == tg::kPopTag || c->getTag() == tg::kPopLeavingTag;
        return n;
    }
    // Fires the current bubble, made of `colour`, along `angle`; steps until it rests (or `seconds` pass).
    void shootAndLand(int colour, float angle, float seconds = 2) {
        // The game goes by the tag for a bubble's colour, so setting it is enough to choose what
        // the shot will match. The assertions here return from this helper alone, which is why
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        current()->setTag(colour);
        ASSERT_TRUE(level()->playMove("shoot " + std::to_string(angle)));
        h->step(7); // the shot exists 0.1 s after the release
        for (int i = 0; i < seconds * 60 && shot(); ++i) h->step(1);
        ASSERT_EQ(shot(), nullptr) << "the shot still flies";
        // The name goes at the touch, but the sprite moves onto its cell a frame later, so one
        // more frame is needed before positions are compared.
        h->step(1);
    }
    void touch(eng::TouchPhase phase, eng::Vec2 p) { h->touch(phase, p.x, p.y); }
};

TEST_F(BubbleLevelTest, OpensFromItsTileOnTheGameSelect) {
    boot();
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->tap(333.3f, 443.6f); // the "Bubble" tile on the first page
    ASSERT_TRUE(waitFor("CBubbleLevel"));
    EXPECT_EQ(tg::g_ePlayType, tg::kGameBubble);
    EXPECT_EQ(level()->scoreKeyName(), "score_3");
}

TEST_F(BubbleLevelTest, StartsWithSixRowsOfSixColoursUnderThePanelOnATallScreen) {
    // The visible width stays 450, so the 600 wide frame is scaled by 0.75 and 1200 becomes 900
    // high.
    auto* l = start({600, 1200}); // visible 450 x 900
    ASSERT_FLOAT_EQ(tg::g_viewSize.height, 900);
    const float x0 = tg::g_vStart.x + 22, y0 = 900 - l->panelHeight() - 22;
    EXPECT_EQ(l->cellPosition(1), eng::Vec2(x0, y0));
    // Row 1 starts 22 further right than row 0. The row height 38.97114 is 45 times the sine of 60
    // degrees, the spacing of rows of circles packed 45 apart.
    EXPECT_EQ(l->cellPosition(11), eng::Vec2(x0 + 22, y0 - 38.97114f));
    EXPECT_EQ(l->colours().active().size(), 6u);
    // Even rows hold 10 cells and odd rows 9, so six rows make 3 * 19 = 57.
    ASSERT_EQ(l->bubbleTable().size(), 57u);
    for (const auto& [cell, sprite] : l->bubbleTable()) {
        ASSERT_EQ(sprite->getPosition(), l->cellPosition(cell));
        EXPECT_EQ(sprite->getFileName(), l->colourPicture(sprite->getTag()));
        EXPECT_FLOAT_EQ(sprite->getScale(), 0.88f);
        const eng::PhysicsBody* body = sprite->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getCollisionBitmask(), 0) << "a shot never pushes a grid bubble";
        // With no collision the touch must still be reported, or a shot would pass through the
        // grid without landing.
        EXPECT_EQ(body->getContactTestBitmask(), 1);
    }
    // Cell 114 is the last one, in row 11, so burst effects exist for cells that are still free
    // and wait there unused.
    EXPECT_FALSE(l->cellBurst(114)->isActive());
    // The shooter at the bottom, its current bubble on top and the next one smaller behind it.
    auto* s = shooter();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTag(), CBubbleLevel::kShooterTag);
    EXPECT_EQ(s->getPosition(), eng::Vec2(225, s->getContentSize().height / 2 + 15));
    ASSERT_TRUE(current() && next());
    EXPECT_EQ(current()->getPosition(), eng::Vec2(45, 80));
    EXPECT_EQ(s->getName(), "shooter");
    const eng::Rect nextBox = layerBox(next());
    EXPECT_FALSE(nextBox.intersectsRect(s->getBoundingBox())) << "beside the shooter, not under it";
    EXPECT_GE(nextBox.getMinY(), 0) << "and whole on screen";
    EXPECT_FLOAT_EQ(next()->getScale(), 0.6f);
    EXPECT_LT(next()->getLocalZOrder(), 0);
    EXPECT_EQ(s->getChildByName("eyeL")->getOpacity(), 0);
    EXPECT_FLOAT_EQ(l->rowTimer().countdown, 48);
}

TEST_F(BubbleLevelTest, ATapAboveAimsAtItAndFiresThatWayAtNineHundred) {
    auto* l = startWith(board({"aaaaaaaaaa"}));
    const eng::Vec2 s = shooter()->getPosition();
    // Equal offsets right and up give 45 degrees. Aims are measured from the vertical and are
    // positive to the right, the same sense as the node's rotation.
    h->tap(s.x + 100, s.y + 100);
    EXPECT_FLOAT_EQ(l->shooterState().aim, 45);
    EXPECT_FLOAT_EQ(shooter()->getRotation(), 45);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(shot(), nullptr) << "the shot leaves after the recoil";
    h->step(7);
    ASSERT_NE(shot(), nullptr);
    const eng::Vec2 v = shot()->getPhysicsBody()->getVelocity();
    EXPECT_NEAR(v.length(), 900, 0.5f);
    // At 45 degrees both parts of the speed are equal, about 636 each.
    EXPECT_NEAR(v.x, v.y, 0.5f);
    ASSERT_EQ(l->trailTable().size(), 1u);
    EXPECT_NE(l->trailTable().begin()->second, nullptr);
}

TEST_F(BubbleLevelTest, ATouchBelowTheCentreOrNearTheHorizontalKeepsTheAimAndItsReleaseFiresAlongIt) {
    auto* l = startWith(board({"aaaaaaaaaa"}));
    const eng::Vec2 s = shooter()->getPosition();
    // 100 across and 173.2 up have a ratio of 0.577, the tangent of 30 degrees.
    h->tap(s.x - 100, s.y + 173.2f); // -30 degrees
    h->step(12);
    ASSERT_NEAR(l->shooterState().aim, -30, 0.01f);
    // Gives the first shot time to land, so that shot() further down finds the second one.
    h->advance(1);
    touch(eng::TouchPhase::Began, {s.x + 200, s.y - 10}); // below
    touch(eng::TouchPhase::Moved, {s.x + 200, s.y + 10}); // 87 degrees
    EXPECT_NEAR(l->shooterState().aim, -30, 0.01f);
    touch(eng::TouchPhase::Ended, {s.x + 200, s.y + 10});
    h->step(7);
    ASSERT_NE(shot(), nullptr);
    const eng::Vec2 v = shot()->getPhysicsBody()->getVelocity();
    // x comes first in atan2 so that the angle is taken from the vertical, like the aim. At -30
    // degrees the velocity is about (-450, 779).
    EXPECT_NEAR(std::atan2(v.x, v.y) * 180 / 3.14159265f, -30, 0.05f);
}

TEST_F(BubbleLevelTest, AReleaseOnTheShooterSwapsAndASecondOneDuringTheSwapDoesNothing) {
    auto* l = startWith(board({"aaaaaaaaaa"}));
    // The pointers are kept because after the swap the same names lead to the other bubble.
    eng::Node* was = current();
    eng::Node* wasNext = next();
    const float nextX = layerBox(wasNext).getMidX();
    const eng::Vec2 s = shooter()->getPosition();
    h->tap(s.x, s.y);
    EXPECT_TRUE(l->shooterState().busy);
    EXPECT_EQ(current(), wasNext) << "names change at once";
    h->step(4);
    // Both taps fall within the swap: one would swap back and the other would fire. The 7 frames
    // after them are as long as a shot needs to appear, so its absence shows that the release was
    // dropped and not just delayed.
    h->tap(s.x, s.y);
    h->tap(s.x, s.y + 300);
    h->step(7);
    EXPECT_EQ(shot(), nullptr) << "no shot while swapping";
    h->step(3);
    EXPECT_FALSE(l->shooterState().busy);
    EXPECT_EQ(current(), wasNext);
    EXPECT_EQ(next(), was);
    EXPECT_EQ(current()->getPosition(), eng::Vec2(45, 80));
    EXPECT_FLOAT_EQ(current()->getScale(), 0.88f);
    EXPECT_NEAR(layerBox(was).getMidX(), nextX, 1e-3) << "where the next bubble was";
    EXPECT_FLOAT_EQ(was->getScale(), 0.6f);
    h->key(static_cast<int>(eng::KeyCode::KEY_SPACE));
    // A swap is over within 0.2 s, after which the two bubbles are back in their first roles.
    h->advance(0.2f);
    EXPECT_EQ(current(), was) << "the space bar swaps too";
}

TEST_F(BubbleLevelTest, TheNextBubbleStaysUprightBesideTheTurningShooterAndATapOnItSwaps) {
    auto* l = startWith(board({"aaaaaaaaaa"}));
    eng::Node* wasNext = next();
    const eng::Rect before = layerBox(wasNext);
    const eng::Vec2 s = shooter()->getPosition();
    // 200 left and 120 up is an aim of about -59 degrees.
    h->touch(eng::TouchPhase::Began, s.x - 200, s.y + 120); // aims far left
    h->step(1);
    ASSERT_LT(l->shooterState().aim, -50);
    const eng::Rect turned = layerBox(wasNext);
    EXPECT_NEAR(turned.getMidX(), before.getMidX(), 0.01f);
    EXPECT_NEAR(turned.getMidY(), before.getMidY(), 0.01f);
    // A child's rotation adds to its parent's, so the bubble has to turn back by exactly the
    // shooter's angle.
    EXPECT_NEAR(wasNext->getRotation() + shooter()->getRotation(), 0, 1e-3) << "upright on the screen";
    // Cancelling ends the touch without a release, so nothing is fired and the aim stays where it
    // was.
    h->touch(eng::TouchPhase::Cancelled, s.x - 200, s.y + 120);
    h->tap(turned.getMidX(), turned.getMidY());
    h->step(12);
    EXPECT_EQ(shot(), nullptr);
    EXPECT_EQ(current(), wasNext);
    EXPECT_LT(l->shooterState().aim, -50) << "nor turns the shooter";
}

TEST_F(BubbleLevelTest, TwoReleasesApartPutTwoShotsInFlightAndTheReloadTakesTheNextColour) {
    auto* l = startWith(board({"aaaaaaaaaa"}));
    // Read before the shot, since the reload turns this bubble into the current one.
    const int nextColour = next()->getTag();
    ASSERT_TRUE(l->playMove("shoot -20"));
    EXPECT_FALSE(l->playMove("shoot 20")) << "busy reloading";
    h->advance(0.2f);
    EXPECT_EQ(current()->getTag(), nextColour);
    ASSERT_TRUE(l->playMove("shoot 20"));
    // 19 frames after the first release that shot has flown for about 0.22 s, some 195 units, so
    // it is still in the air when the second appears. The opposite angles keep the two apart.
    h->step(7);
    int flying = 0;
    for (eng::Node* c : l->getChildren()) flying += c->getName() == "paopao";
    EXPECT_EQ(flying, 2);
    EXPECT_EQ(l->trailTable().size(), 2u);
}

TEST_F(BubbleLevelTest, AShotAtSixtyDegreesReflectsOffTheWallAndKeepsItsSpeed) {
    startWith(board({"aaaaaaaaaa"}));
    ASSERT_TRUE(level()->playMove("shoot 60"));
    h->step(7);
    eng::Node* s = shot();
    ASSERT_NE(s, nullptr);
    bool reflected = false;
    // The sideways speed is 900 * sin 60, about 779, so the wall 225 away is reached in roughly 17
    // frames. 40 leaves room without letting the shot get back across.
    for (int i = 0; i < 40 && !reflected; ++i) {
        h->step(1);
        reflected = s->getPhysicsBody()->getVelocity().x < 0;
        EXPECT_LT(s->getPositionX(), tg::g_vStart.x + tg::g_designSize.width) << "stays inside the wall";
    }
    ASSERT_TRUE(reflected);
    const eng::Vec2 v = s->getPhysicsBody()->getVelocity();
    EXPECT_NEAR(v.length(), 900, 1);
    // Only the sideways part changes sign, from 779 to -779. A wall that took any energy would
    // fail this and the check of the length.
    EXPECT_NEAR(v.x, -900 * std::sin(60 * 3.14159265f / 180), 1);
}

TEST_F(BubbleLevelTest, AShotJoiningTwoOfItsColourBurstsAllThreeScoresEighteenWithBothSounds) {
    // Straight up the shot meets cell 15 and rests in 25, beside 15 and 16.
    auto* l = startWith(board({"bbbbbbbbbb", " ....aa..."}));
    // Drops what the opening has played, so the counts below belong to this shot alone.
    h->clearSounds();
    ASSERT_NO_FATAL_FAILURE(shootAndLand(0, 0));
    EXPECT_EQ(l->score(), 18);
    EXPECT_EQ(store().getIntegerForKey("score_3", 0), 18) << "a beaten best is stored at once";
    EXPECT_EQ(hits(), 1);
    EXPECT_GE(clicks(), 2) << "the release and the landing";
    for (int n : {15, 16, 25}) {
        EXPECT_FALSE(l->grid().occupied(n)) << n;
        EXPECT_TRUE(l->cellBurst(n)->isActive()) << n;
    }
    // 12 bubbles at the start and the shot make 13. Three burst and the ten of the top row remain,
    // since they hold to the ceiling.
    EXPECT_EQ(l->bubbleTable().size(), 10u);
    EXPECT_TRUE(l->trailTable().empty());
    h->advance(0.5f);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "18 / 18");
}

TEST_F(BubbleLevelTest, AShotBesideOneOfItsColourRestsOnItsCellAndScoresNothing) {
    auto* l = startWith(board({"bbbbbbbbbb", " ....a...."}));
    h->clearSounds();
    ASSERT_NO_FATAL_FAILURE(shootAndLand(0, 0));
    EXPECT_EQ(l->score(), 0);
    EXPECT_EQ(hits(), 0);
    EXPECT_GE(clicks(), 2);
    ASSERT_TRUE(l->grid().occupied(25));
    eng::Sprite* rested = l->bubbleTable().at(25);
    // Losing its name is what turns a shot into a grid bubble for shot() and for the soak check.
    EXPECT_EQ(rested->getName(), "");
    EXPECT_EQ(rested->getPosition(), l->cellPosition(25));
    EXPECT_EQ(rested->getLocalZOrder(), 1) << "drawn with the grid";
    EXPECT_EQ(rested->getPhysicsBody()->getCollisionBitmask(), 0);
    EXPECT_TRUE(l->trailTable().empty());
}

TEST_F(BubbleLevelTest, ABurstDropsWhatHungFromItAndScoresBothTogether) {
    // The shot reaches the ceiling at cell 10: 8, 9, 10 burst; 17 and 18 hung from them alone and fall.
    auto* l = startWith(board({"b......aa.", " .....cc.."}));
    // Makes the game write its grid to the log, which the sink collects. Lines of other tags or
    // levels are left out, so the exact comparison at the end sees only the dump.
    l->s_bDumpGrid = true;
    std::vector<std::string> log;
    eng::setLogSink([&](eng::LogLevel level, const std::string& tag, const std::string& line) {
        if (tag == "bubble" && level == eng::LogLevel::Debug) log.push_back(line);
    });
    ASSERT_NO_FATAL_FAILURE(shootAndLand(0, 19.57f));
    eng::setLogSink(nullptr);
    l->s_bDumpGrid = false;
    // Five bubbles count here: three of the shot's colour that burst and the two c's in cells 16
    // and 17 that lost their hold. Cell 1 hangs from the ceiling by itself and stays.
    EXPECT_EQ(l->score(), 35);
    EXPECT_EQ(l->bubbleTable().size(), 1u);
    EXPECT_TRUE(l->grid().occupied(1));
    EXPECT_EQ(log, (std::vector<std::string>{std::string(26, '='), "1", std::string(26, '=')}));
}

TEST_F(BubbleLevelTest, AShotThatReachesTheCeilingRestsInTheNearestTopCell) {
    auto* l = startWith(board({"a........a"}));
    // Colour 1 matches neither a on the board, so the shot can only rest.
    ASSERT_NO_FATAL_FAILURE(shootAndLand(1, 0));
    EXPECT_EQ(l->grid().colour(6), 1) << "22 from 6, 23 from 5";
    EXPECT_EQ(l->bubbleTable().size(), 3u);
}

TEST_F(BubbleLevelTest, RestingInTheBottomRowEndsTheGameUnresolvedAndALaterShotEndsNothingTwice) {
    // Rows 0 to 10 full: a shot off the left wall rests in the bottom row; one fired after it off the
    // right wall lands there too.
    auto* l = startWith(fullRows(10));
    ASSERT_TRUE(l->playMove("shoot -60"));
    // Long enough for the reload, short enough that the first shot is still flying when the second
    // is fired.
    h->advance(0.2f);
    ASSERT_TRUE(l->playMove("shoot 60"));
    for (int i = 0; i < 60 && !l->isGameOver(); ++i) h->step(1);
    ASSERT_TRUE(l->isGameOver());
    EXPECT_NE(shot(), nullptr) << "the second shot is still on its way";
    for (int i = 0; i < 60 && shot(); ++i) h->step(1);
    EXPECT_EQ(shot(), nullptr);
    // Rows 0 to 10 hold 105 bubbles, and the two shots make 107.
    EXPECT_EQ(l->bubbleTable().size(), 107u) << "both rest, nothing burst";
    EXPECT_EQ(l->score(), 0);
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    const float countdown = l->rowTimer().countdown;
    h->advance(1);
    EXPECT_FLOAT_EQ(l->rowTimer().countdown, countdown) << "the rows stop with the game";
}

TEST_F(BubbleLevelTest, AShotWithNowhereToRestEndsTheGameAndIsRemovedOnceItLeavesTheScreen) {
    auto* l = startWith(fullRows(11));
    ASSERT_TRUE(l->playMove("shoot -80"));
    for (int i = 0; i < 60 && !l->isGameOver(); ++i) h->step(1);
    ASSERT_TRUE(l->isGameOver());
    EXPECT_EQ(dialogs(), 1);
    // It passes through the full grid and the full top row and out at the top.
    for (int i = 0; i < 600 && shot(); ++i) h->step(1);
    EXPECT_EQ(shot(), nullptr);
    EXPECT_TRUE(l->trailTable().empty());
    // All 114 cells were taken from the start, so the count shows that the stray shot neither
    // replaced nor burst a bubble.
    EXPECT_EQ(l->bubbleTable().size(), 114u);
    EXPECT_EQ(dialogs(), 1);
}

TEST_F(BubbleLevelTest, EveryFortyEightSecondsARowPushesInWhileFiringWaits) {
    auto* l = startWith(board({"abcabcabca", " c.......b"}));
    h->advance(47.9f);
    EXPECT_EQ(l->bubbleTable().size(), 12u);
    // The two steps add up to 48.1 s, just past the moment the row is due. The countdown starts
    // again from a full 48 and has then lost only the remaining tenth.
    h->advance(0.2f);
    EXPECT_TRUE(l->isInsertingRow());
    EXPECT_NEAR(l->rowTimer().countdown, 48 - 0.1f, 0.05f) << "the overshoot is dropped";
    // Twelve old bubbles and ten new ones. The old ones pass to the cell number ten higher.
    ASSERT_EQ(l->bubbleTable().size(), 22u);
    EXPECT_EQ(l->bubbleTable().at(11)->getTag(), 0) << "cell 1 moved to 11";
    EXPECT_EQ(l->bubbleTable().at(21)->getTag(), 2) << "cell 11 moved to 21";
    EXPECT_FALSE(l->playMove("shoot 0")) << "no shot while a row goes in";
    // The table changes at once, but the sprites take a while to move and the new ones to grow, so
    // place and scale are checked after this.
    h->advance(0.5f);
    EXPECT_FALSE(l->isInsertingRow());
    EXPECT_EQ(l->bubbleTable().at(21)->getPosition(), l->cellPosition(21));
    EXPECT_FLOAT_EQ(l->bubbleTable().at(5)->getScale(), 0.88f);
    EXPECT_TRUE(l->playMove("shoot 0"));
}

TEST_F(BubbleLevelTest, AnEmptyGridGetsARowOnTheFirstTickWithoutAShotAndKeepsItsCountdown) {
    auto* l = startWith(board({"aaa......."}));
    current()->setTag(0);
    // Cell 4 is beside the a in cell 3, so the shot joins the three and nothing is left.
    ASSERT_TRUE(l->playMove("shoot -6.83")); // to cell 4
    h->step(7);
    for (int i = 0; i < 60 && shot(); ++i) h->step(1);
    ASSERT_TRUE(l->grid().empty()) << "the shot should have burst all four";
    const float countdown = l->rowTimer().countdown;
    h->step(1);
    EXPECT_EQ(l->bubbleTable().size(), 10u);
    // An ordinary refill would set the countdown back to 48. Here it has lost just the one frame.
    EXPECT_NEAR(l->rowTimer().countdown, countdown - 1.0f / 60, 1e-3);
}

TEST_F(BubbleLevelTest, ARowWaitsForAShotInFlight) {
    auto* l = startWith(board({"a........."}));
    // 0.2 s before the row is due, so the countdown runs out while the shot is in the air. The
    // slanting path by way of the wall keeps it there long enough.
    h->advance(47.8f);
    ASSERT_TRUE(l->playMove("shoot 60"));
    h->advance(0.3f);
    ASSERT_NE(shot(), nullptr);
    EXPECT_EQ(l->bubbleTable().size(), 1u) << "held back";
    for (int i = 0; i < 120 && shot(); ++i) h->step(1);
    ASSERT_EQ(shot(), nullptr);
    h->step(1);
    // The old bubble and ten new ones make 11, and the shot may add itself.
    EXPECT_GE(l->bubbleTable().size(), 11u);
}

TEST_F(BubbleLevelTest, ARowPushingBubblesOutOfRowTenEndsTheGameWhileTheyStillMove) {
    std::map<int, int> cells = board({"a........."});
    // Cells 96 and 105 are the first and last of row 10. They hang from nothing, yet a row moves
    // them like the rest, because floating bubbles are dropped by a burst.
    cells[96] = 1;
    cells[105] = 2; // has no cell ten further on
    auto* l = startWith(cells);
    l->insertRow();
    EXPECT_TRUE(l->isGameOver());
    EXPECT_EQ(dialogs(), 1);
    EXPECT_TRUE(l->isInsertingRow()) << "the bubbles are still moving";
    EXPECT_TRUE(l->grid().occupied(106));
    EXPECT_EQ(l->bubbleTable().count(115), 0u);
    // The a now in cell 11, the bubble in 106 and ten new ones. The one from 105 would need cell
    // 115, past the last cell 114, and leaves the table.
    EXPECT_EQ(l->bubbleTable().size(), 12u);
}

TEST_F(BubbleLevelTest, TheSeventhColourComesWithARowOnceThreeThousandPointsAreScored) {
    auto* l = startWith(board({"a........."}));
    l->AddScoreAction(2999);
    l->insertRow();
    EXPECT_EQ(l->colours().active().size(), 6u);
    // Lets the first row finish moving before the next is asked for.
    h->advance(1);
    l->AddScoreAction(1);
    EXPECT_EQ(l->colours().active().size(), 6u) << "only at a row";
    l->insertRow();
    EXPECT_EQ(l->colours().active().size(), 7u);
    EXPECT_EQ(l->colours().lastGainScore(), 3000);
}

TEST_F(BubbleLevelTest, PauseFreezesTheRowsAndTheShooterButNotAShotInFlight) {
    // The shot's colour is left to chance. In cell 25 it can join at most the single a in cell 15,
    // so it never makes three and stays there whatever it is.
    auto* l = startWith(board({"bbbbbbbbbb", " ....a...."}));
    ASSERT_TRUE(l->playMove("shoot 0"));
    h->step(7);
    ASSERT_NE(shot(), nullptr);
    // The same key opens the pause and, further down, ends it.
    h->key(6);
    ASSERT_TRUE(l->isPaused());
    const float countdown = l->rowTimer().countdown;
    h->advance(1);
    EXPECT_FLOAT_EQ(l->rowTimer().countdown, countdown);
    EXPECT_EQ(shot(), nullptr) << "the shot landed behind the dialog";
    EXPECT_TRUE(l->grid().occupied(25));
    EXPECT_FALSE(l->playMove("shoot 0"));
    const float aim = l->shooterState().aim;
    EXPECT_FALSE(l->touchBegan({100, 500})) << "touches are not taken";
    EXPECT_FLOAT_EQ(l->shooterState().aim, aim);
    h->key(6);
    h->advance(1);
    EXPECT_LT(l->rowTimer().countdown, countdown);
}

struct GuideCase {
    const char* name;
    std::vector<std::string> rows;
    // Degrees from the vertical, negative to the left, as in the shoot move.
    float aim;
    tg::ShotPath::End end;
    // Wall reflections on the way. A path has this many points besides its start and its end.
    int bounces;
};

class BubbleGuide : public BubbleLevelTest, public ::testing::WithParamInterface<GuideCase> {};

// Aimed by a held finger, the guide ends where the shot fired at that aim is seen to touch: the physics
// step finds the touch at most one sub-step (1/120 s at 900, 7.5 units) after it happens, on the path.
TEST_P(BubbleGuide, EndsWhereTheShotFirstTouches) {
    const GuideCase& c = GetParam();
    auto* l = startWith(board(c.rows));
    const eng::Vec2 s = shooter()->getPosition();
    const float a = c.aim * 3.14159265f / 180;
    // A point 300 away in the wanted direction. For 50 degrees it lies about 230 right of the
    // shooter and 193 above it.
    const eng::Vec2 at = s + eng::Vec2(std::sin(a), std::cos(a)) * 300;
    EXPECT_FALSE(l->aimGuide().visible());
    touch(eng::TouchPhase::Began, at);
    h->step(1);
    ASSERT_TRUE(l->aimGuide().visible()) << "shown while the finger aims";
    // Kept as a copy, because the release hides the guide before the shot can be compared with it.
    const tg::ShotPath path = l->aimGuide().path();
    ASSERT_EQ(path.end, c.end);
    ASSERT_EQ(static_cast<int>(path.points.size()) - 2, c.bounces);
    touch(eng::TouchPhase::Ended, at);
    h->step(1);
    EXPECT_FALSE(l->aimGuide().visible()) << "gone with the shot";
    h->step(6);
    // The pointer is held because the name goes at the touch, and shot() would then find nothing.
    eng::Node* flying = shot();
    ASSERT_NE(flying, nullptr);
    for (int i = 0; i < 120 && flying->getName() == "paopao"; ++i) h->step(1);
    ASSERT_NE(flying->getName(), "paopao") << "it touched something";
    // Where it was when the touch was found (it jumps onto its cell a frame later).
    const tg::ShotPoint end = path.endPoint(), from = path.points[path.points.size() - 2];
    const eng::Vec2 d = eng::Vec2(end.x - from.x, end.y - from.y).getNormalized();
    const eng::Vec2 off = flying->getPosition() - eng::Vec2(end.x, end.y);
    // With d of length 1 the dot product is how far past the guide's end the shot got. 8 allows
    // the 7.5 units of one sub-step and a little rounding.
    EXPECT_GE(off.dot(d), -0.5f);
    EXPECT_LE(off.dot(d), 8);
    // The cross product with a unit vector is the distance sideways from the line.
    EXPECT_LT(std::abs(off.cross(d)), 1) << "on the guide's line";
}

// Together the cases end on a bubble without a bounce, on a bubble after one bounce off either
// wall, and at the ceiling through a gap. Lines shorter than their row leave the remaining cells
// free. The case names become test names and may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    All, BubbleGuide,
    ::testing::Values(
        GuideCase{"StraightUp", {"aaaaaaaaaa", " abababab", "ababababab"}, 0, tg::ShotPath::End::Target, 0},
        GuideCase{
            "SlantingLeft", {"aaaaaaaaaa", " abababab", "ababababab"}, -20, tg::ShotPath::End::Target, 0},
        GuideCase{"OffTheRightWall",
                  {"aaaaaaaaaa", " abababab", "ababababab", " abababab"},
                  50,
                  tg::ShotPath::End::Target,
                  1},
        GuideCase{"OffTheLeftWall",
                  {"aaaaaaaaaa", " abababab", "ababababab", " abababab"},
                  -47,
                  tg::ShotPath::End::Target,
                  1},
        GuideCase{"UpAGapToTheCeiling", {"aaa.......", "a........", "a"}, 12, tg::ShotPath::End::Ceiling, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BubbleLevelTest, GarbageMovesAreRefused) {
    auto* l = startWith(board({"a........."}));
    // An angle out of range, a missing or unreadable one, words after a complete move and an
    // unknown move. The swap accepted at the end shows that the text was refused and not the
    // moment.
    for (const char* text : {"", "shoot", "shoot 90", "shoot abc", "swap now", "tap 3 4"})
        EXPECT_FALSE(l->playMove(text)) << text;
    EXPECT_FALSE(l->shooterState().busy);
    EXPECT_TRUE(l->playMove("swap"));
}

} // namespace
