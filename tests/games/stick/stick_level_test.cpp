// The stick game on its layer: the tile, the layout on three phones, growing to the limit, crossing and
// sliding on, the misses, the end through the frame, pause behind the fall, the space bar and bad moves.

#include <algorithm>

#include "tests/ui/ShellFixture.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/PageView.h"
#include "games/stick/CStickLevel.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using tg::StickModel;

const char* const kClick = "my/sound/btn.mp3";
const char* const kHit = "my/sound/pz.mp3";

class StickLevelTest : public ShellTest {
protected:
    tg::CStickLevel* start(eng::Size frame = {450, 800}) {
        boot(frame);
        tg::g_ePlayType = tg::kGameStick;
        eng::Director::getInstance()->replaceScene(tg::CStickLevel::createScene());
        h->step(1);
        return level();
    }
    // Null while another layer is running, so the helpers below need the stick game on screen.
    tg::CStickLevel* level() { return dynamic_cast<tg::CStickLevel*>(layer()); }
    eng::Node* node(const char* name) { return level()->getChildByName(name); }
    int clicks() { return countSounds(h->sounds(), "play", kClick); }
    int hits() { return countSounds(h->sounds(), "play", kHit); }
    // A stick that brings the walker down at x (layer space).
    std::string stickTo(float x) {
        // Reads the model at the moment of the call, so the text fits only the current stick and
        // pillars and must be made anew after every crossing. stickX() is where the stick stands,
        // which is not always the pillar's edge.
        const StickModel& m = level()->model();
        char move[32];
        std::snprintf(move, sizeof move, "stick %.4f", tg::stickHeightFor(x - m.stickX(), m.walkerHalf()));
        return move;
    }
    // Crosses onto the right pillar's middle and waits for the slide to end.
    void cross() {
        // Needs an idle game, since playMove() refuses a stick while another one grows, falls or
        // slides.
        ASSERT_TRUE(level()->playMove(stickTo(level()->model().right().centre)));
        // The slide begins only after the fall, so both times are waited out, with 0.05 s on top
        // for rounding to whole frames.
        h->advance(tg::CStickLevel::kFallSeconds + tg::CStickLevel::kSlideSeconds + 0.05f);
        ASSERT_TRUE(level()->input().idle());
    }
    // Press and release go out separately so that a test can let frames pass while the bar is
    // held.
    void pressSpace(bool down) {
        auto* events = eng::Director::getInstance()->getEventDispatcher();
        if (down)
            events->dispatchKeyPressed(eng::KeyCode::KEY_SPACE);
        else
            events->dispatchKeyReleased(eng::KeyCode::KEY_SPACE);
    }
};

TEST_F(StickLevelTest, OpensFromItsTileOnTheSecondPage) {
    boot();
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->advance(0.3f);
    eng::Node* dot2 = layer()->getChildByTag(200);
    ASSERT_NE(dot2, nullptr);
    h->tap(dot2->getPositionX(), dot2->getPositionY());
    h->step(1);
    auto* pages = h->find<eng::PageView>("page");
    ASSERT_EQ(pages->getCurrentPageIndex(), 1);
    // The tile is looked up by its game's number on the second page, and its centre is read only
    // after the page has turned, when it is where a finger would find it.
    const eng::Vec2 p = tgtest::Harness::centreOf(pages->getPage(1)->getChildByTag(tg::kGameStick));
    h->tap(p.x, p.y);
    ASSERT_TRUE(waitFor("CStickLevel"));
    EXPECT_EQ(tg::g_ePlayType, tg::kGameStick);
    EXPECT_EQ(level()->scoreKeyName(), "score_8");
}

struct PhoneCase {
    const char* name;
    float frameW, frameH;
};

// Runs on the design's own 450 x 800 shape, on a narrower one and on a wider one. Horizontal
// expectations therefore start from x0, the left edge of the design rectangle, and not from the
// screen's edge.
class StickLayout : public StickLevelTest, public ::testing::WithParamInterface<PhoneCase> {};

TEST_P(StickLayout, PillarsStandOnTheBottomAndTheWalkerOnTheStickAtTheLeftEdge) {
    auto* l = start({GetParam().frameW, GetParam().frameH});
    const float x0 = tg::g_vStart.x, viewW = tg::g_viewSize.width;
    const StickModel& m = l->model();

    auto* left = dynamic_cast<eng::LayerColor*>(node("qiang1"));
    auto* right = dynamic_cast<eng::LayerColor*>(node("qiang2"));
    ASSERT_TRUE(left && right);
    for (eng::LayerColor* pillar : {left, right}) {
        EXPECT_EQ(pillar->getColor(), eng::Color3B(0, 0, 0));
        EXPECT_EQ(pillar->getOpacity(), 255);
        EXPECT_EQ(pillar->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(pillar->getBoundingBox().getMinY(), 0);
        EXPECT_FLOAT_EQ(pillar->getBoundingBox().getMaxY(), 200);
        // The limits fit together exactly: margin 20, widest pillar 195, smallest gap 20 and
        // widest pillar 195 end at 430, which leaves 20 of the 450 free on the right. Raising one
        // of them would push the right pillar past its bound.
        EXPECT_GE(pillar->getContentSize().width, 20);
        EXPECT_LE(pillar->getContentSize().width, 195);
    }
    EXPECT_NEAR(left->getBoundingBox().getMinX(), x0 + 20, 1e-3);
    EXPECT_GE(right->getBoundingBox().getMinX() - left->getBoundingBox().getMaxX(), 20 - 1e-3) << "the gap";
    EXPECT_LE(right->getBoundingBox().getMaxX(), x0 + 430 + 1e-3);
    EXPECT_FLOAT_EQ(right->getPositionX(), m.right().centre);

    auto* stick = l->stick();
    ASSERT_EQ(stick, node("stick"));
    EXPECT_EQ(stick->getContentSize(), eng::Size(6, 1));
    // Anchored at the middle of its foot, so that it grows upwards and turns about the pillar's
    // top.
    EXPECT_EQ(stick->getAnchorPoint(), eng::Vec2(0.5f, 0));
    // The stick is 6 wide, so a centre 3 inside the edge puts its right side flush with the
    // pillar's.
    EXPECT_EQ(stick->getPosition(), eng::Vec2(left->getBoundingBox().getMaxX() - 3, 200));
    EXPECT_EQ(stick->getScaleY(), 1);

    auto* walker = l->walker();
    // The walker is the stick's child and is carried along when the stick turns. Its position is
    // in the stick's own coordinates: 3 is the middle of the width, and 26 is the height of 1 plus
    // half of the walker's 50.
    ASSERT_EQ(walker, stick->getChildByName("main"));
    EXPECT_TRUE(std::regex_match(walker->getFileName(), std::regex("my/bubble/2/([1-9]|10)\\.png")));
    EXPECT_EQ(walker->getContentSize(), eng::Size(50, 50));
    EXPECT_EQ(walker->getPosition(), eng::Vec2(3, 26)) << "standing on the stick's top";

    auto* line = dynamic_cast<eng::DrawNode*>(node("draw"));
    ASSERT_NE(line, nullptr);
    // Below the pillars' order of 1, so they cover the line where they meet.
    EXPECT_EQ(line->getLocalZOrder(), 0);
    ASSERT_FALSE(line->getVertices().empty());
    // A drawn line has thickness, so its vertices lie on both sides of it. The middle of their
    // extremes gives the line's height, and the slack of 1.01 allows for its ends.
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (const auto& v : line->getVertices()) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR((minY + maxY) / 2, 199, 1e-3) << "just below the pillar tops";
    EXPECT_NEAR(minX, 0, 1.01f);
    // The line spans the whole visible width, also where that is wider than the design rectangle.
    EXPECT_NEAR(maxX, viewW, 1.01f);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "0 / -");
}

INSTANTIATE_TEST_SUITE_P(Phones, StickLayout,
                         ::testing::Values(PhoneCase{"Design", 450, 800}, PhoneCase{"Taller", 1080, 2340},
                                           PhoneCase{"Wider", 1536, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StickLevelTest, ASeedDealsThePillarsFirstAndThenTheWalker) {
    boot();
    tg::g_ePlayType = tg::kGameStick;
    // Seeded after boot and right before the scene is created, so that nothing drawn earlier
    // shifts the sequence.
    eng::Random::shared().setSeed(77);
    eng::Director::getInstance()->replaceScene(tg::CStickLevel::createScene());
    h->step(1);
    // A second generator with the same seed repeats the deal by hand. The order of the draws is
    // what is being tested: one draw more, or two swapped, changes all that follow.
    eng::Random deal(77);
    const float w1 = deal.uniformReal(20, 195), w2 = deal.uniformReal(20, 195);
    // The right pillar's range depends on both widths, so these have to be dealt before its
    // centre.
    const tg::StickRange centres = tg::rightPillarRange(level()->model().layout(), w1, w2);
    const float x2 = deal.uniformReal(centres.lo, centres.hi);
    char walker[32];
    std::snprintf(walker, sizeof walker, "my/bubble/2/%d.png", deal.uniformInt(1, 10));
    EXPECT_FLOAT_EQ(level()->model().left().width, w1);
    EXPECT_FLOAT_EQ(level()->model().right().width, w2);
    EXPECT_FLOAT_EQ(level()->model().right().centre, x2);
    EXPECT_EQ(level()->walker()->getFileName(), walker);
}

TEST_F(StickLevelTest, HoldingGrowsTheSticksSizeWithTheWalkerOnTopUpToItsLimit) {
    auto* l = start();
    h->touch(eng::TouchPhase::Began, 225, 400);
    h->step(1);
    h->advance(0.5f); // 31 frames of 5
    // One stepped frame and the 30 of half a second add 5 each to the starting height of 1, which
    // makes 156.
    EXPECT_NEAR(l->stick()->getContentSize().height, 1 + 31 * 5, 1e-2);
    EXPECT_EQ(l->stick()->getScaleY(), 1) << "its size grows, not its scale";
    EXPECT_FLOAT_EQ(l->walker()->getPositionY(), 25 + l->stick()->getContentSize().height);
    h->touch(eng::TouchPhase::Moved, 100, 300); // moving does nothing
    // 180 more frames could add 900, far more than the limit allows.
    h->advance(3);
    // Comes to 400. Growing from 1 in steps of 5, the stick passes from 396 to 401, so it may end
    // above the limit by less than one step.
    const float limit = 800 - 150 - 200 - 50;
    EXPECT_GE(l->model().stickHeight(), limit);
    EXPECT_LT(l->model().stickHeight(), limit + 5) << "stopped at the limit while still held";
    EXPECT_TRUE(l->input().growing);
    EXPECT_EQ(l->stick()->getRotation(), 0);

    // Letting go: the fall to 90 - asin(s / (s + h)), eased, with every touch refused meanwhile.
    h->touch(eng::TouchPhase::Ended, 100, 300);
    EXPECT_TRUE(l->input().locked);
    EXPECT_FALSE(l->input().growing);
    const float angle = l->model().fallAngle();
    // The walker ends up resting level with the pillar tops, its centre 25 above them. A stick of
    // 40 puts that centre 65 from the foot: asin(25 / 65) is 22.6 degrees, so the fall is 67.4
    // degrees and the walker comes down 60 to the right.
    EXPECT_NEAR(angle, 90 - std::asin(25 / (25 + l->model().stickHeight())) * 180 / 3.14159265f, 1e-3);
    h->step(10);
    EXPECT_GT(l->stick()->getRotation(), 0);
    h->touch(eng::TouchPhase::Began, 225, 400);
    h->touch(eng::TouchPhase::Ended, 225, 400);
    h->advance(0.3f);
    // The touch came in mid-fall, when the input is locked, so the drawn stick must still match
    // the height it had on release.
    EXPECT_FLOAT_EQ(l->stick()->getContentSize().height, l->model().stickHeight()) << "no growth";
}

TEST_F(StickLevelTest, ACrossingScoresTenAndTheNextStickStartsWhereTheWalkerLanded) {
    auto* l = start();
    const StickModel& m = l->model();
    // Nodes are held by pointer because a landing hands their names on: "qiang2" becomes "qiang1",
    // and a new pillar takes the free name.
    eng::Node* oldLeft = node("qiang1");
    eng::Node* oldRight = node("qiang2");
    // Off the middle on purpose, so that standing where the walker landed can be told from
    // standing at the middle or the usual 3 from the edge. Pillars are at least 20 wide, so 4
    // inside the edge is still on top.
    const float landAt = m.right().rightEdge() - 4; // near the far edge
    const float rightWidth = m.right().width;
    h->clearSounds();
    ASSERT_TRUE(l->playMove(stickTo(landAt)));
    // Stops at the very frame of the landing, before the slide has moved anything; the positions
    // below hold only then.
    for (int frame = 0; frame < 40 && l->score() == 0; ++frame) h->step(1);

    // Landed: scored and stored at once, the old right pillar is the left one, the stick at the landing.
    EXPECT_EQ(l->score(), 10);
    EXPECT_EQ(store().getIntegerForKey("score_8", 0), 10);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(hits(), 0);
    EXPECT_EQ(oldRight, node("qiang1"));
    EXPECT_NE(oldLeft, node("qiang1"));
    EXPECT_EQ(l->stick()->getRotation(), 0);
    EXPECT_EQ(l->stick()->getContentSize(), eng::Size(6, 1));
    EXPECT_EQ(l->walker()->getPosition(), eng::Vec2(3, 26));
    eng::Node* newRight = node("qiang2");
    ASSERT_NE(newRight, nullptr);
    // Its left edge is 10 past the right side of the screen.
    EXPECT_FLOAT_EQ(newRight->getPositionX(),
                    tg::g_viewSize.width + 10 + newRight->getContentSize().width / 2)
        << "waits off-screen";
    EXPECT_TRUE(l->input().locked) << "locked through the slide";
    EXPECT_FALSE(l->playMove("hold"));
    // What was crossed does not vanish: the old pillar and the fallen bridge slide off with the scene.
    ASSERT_EQ(node("qiang0"), oldLeft);
    eng::Node* bridge = node("bridge");
    ASSERT_NE(bridge, nullptr);
    // Checked against the bridge's own height, because the playing stick is already back to a
    // height of 1.
    EXPECT_FLOAT_EQ(bridge->getRotation(),
                    tg::stickFallAngle(bridge->getContentSize().height, m.walkerHalf()));
    const float leftFrom = oldRight->getPositionX(), leavingFrom = oldLeft->getPositionX();
    const float bridgeFrom = bridge->getPositionX();
    h->step(9);
    const float moved = oldRight->getPositionX() - leftFrom;
    EXPECT_LT(moved, -1);
    // All pieces have to shift by the same amount in each frame, or the bridge would come away
    // from its pillars during the slide.
    EXPECT_NEAR(oldLeft->getPositionX() - leavingFrom, moved, 1e-3);
    EXPECT_NEAR(bridge->getPositionX() - bridgeFrom, moved, 1e-3);

    // With the 9 frames already stepped, this is more than the whole slide.
    h->advance(tg::CStickLevel::kSlideSeconds);
    EXPECT_EQ(node("qiang0"), nullptr);
    EXPECT_EQ(node("bridge"), nullptr);
    EXPECT_TRUE(l->input().idle());
    EXPECT_NEAR(node("qiang1")->getBoundingBox().getMinX(), 20, 1e-3);
    EXPECT_NEAR(node("qiang1")->getContentSize().width, rightWidth, 1e-3);
    // With a right pillar 100 wide this is 116: the next stick starts from the walker's landing
    // point and not from the edge, so landing near the far edge shortens the next reach.
    EXPECT_NEAR(l->stick()->getPositionX(), 20 + rightWidth - 4, 1e-2) << "4 short of the edge, slid along";
    EXPECT_FLOAT_EQ(newRight->getPositionX(), m.right().centre);
    const auto& drawn = l->stick()->getParent()->getChildren();
    // A node's place among its parent's children, which decides what is drawn on top when the
    // order value is equal. The new pillar was added later, so the stick has to be moved behind it
    // in the list.
    const auto at = [&drawn](const eng::Node* n) {
        return std::find(drawn.begin(), drawn.end(), n) - drawn.begin();
    };
    EXPECT_GT(at(l->stick()), at(node("qiang1"))) << "drawn over the pillars";
    EXPECT_GT(at(l->stick()), at(node("qiang2"))) << "drawn over the pillars";
    h->advance(0.5f);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "10 / 10") << "counted up";

    // A second crossing starts from the landing point and shows that the renamed pillars work as a
    // full new round.
    ASSERT_NO_FATAL_FAILURE(cross());
    EXPECT_EQ(l->score(), 20);
    EXPECT_EQ(l->model().crossings(), 2);
}

struct MissCase {
    const char* name;
    // A value above 0 is added to the pillar's right edge to get the landing point.
    float beyondFarEdge; // where the walker comes down, past the right pillar's far edge; 0: a tap
};

class StickMisses : public StickLevelTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(StickMisses, SwingIntoTheGapWithTheCollisionAndEndTheGame) {
    auto* l = start();
    store().setIntegerForKey("score_8", 0);
    h->clearSounds();
    if (GetParam().beyondFarEdge > 0) {
        ASSERT_TRUE(l->playMove(stickTo(l->model().right().rightEdge() + GetParam().beyondFarEdge)));
    } else {
        h->tap(225, 400); // released at once: a few units out, short of the gap
    }
    h->advance(tg::CStickLevel::kFallSeconds);
    // One frame more, so that the end of the fall has been handled: the collision sounds there,
    // while the second swing down to the hanging angle has only begun.
    h->step(1);
    EXPECT_EQ(hits(), 1);
    // The click belongs to a landing, so a miss must not play it.
    EXPECT_EQ(clicks(), 0);
    EXPECT_FALSE(l->isGameOver()) << "still swinging";
    h->advance(tg::CStickLevel::kFallSeconds);
    EXPECT_NEAR(l->stick()->getRotation(), l->model().hangAngle(), 1e-3);
    // walkerPosition() is compared with the pillar tops at 200; the walker's own position is
    // relative to the stick and would not show the drop.
    EXPECT_LT(l->walkerPosition().y, 200) << "hanging below the pillar tops";
    EXPECT_TRUE(l->isGameOver());
    EXPECT_EQ(l->score(), 0);
    ASSERT_NE(l->getChildByTag(tg::kPopTag), nullptr);
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    EXPECT_FALSE(l->holdStick()) << "nothing after the end";
}

// Landing 3 past the edge is a miss although the walker reaches 25 to either side: its centre
// decides.
INSTANTIATE_TEST_SUITE_P(Sticks, StickMisses,
                         ::testing::Values(MissCase{"ReleasedAtOnce", 0}, MissCase{"PastTheFarEdge", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StickLevelTest, TwoCrossingsThenAMissEndWithANewRecordAndRefreshStartsAgain) {
    start();
    store().setIntegerForKey("score_8", 10);
    // The best score is read when the scene is built, so storing 10 under the running game would
    // come too late; a second scene picks it up.
    eng::Director::getInstance()->replaceScene(tg::CStickLevel::createScene()); // best 10 when built
    h->step(1);
    ASSERT_NO_FATAL_FAILURE(cross());
    ASSERT_NO_FATAL_FAILURE(cross());
    // A stick of 1 brings the walker down about 7 from its foot, since 26 * 26 - 25 * 25 is 51. It
    // stands in the middle of a pillar at least 20 wide, so it lands on that same pillar, and that
    // counts as a miss too.
    ASSERT_TRUE(level()->playMove("stick 1"));
    // Long enough for the fall and the swing after it, when the game is over.
    h->advance(1.1f);
    ASSERT_TRUE(level()->isGameOver());
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
    EXPECT_EQ(store().getIntegerForKey("score_8", 0), 20);
    h->advance(0.5f);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "20 / 20")
        << "the beaten best follows the score";
    h->clearSounds();
    h->key(6);
    EXPECT_EQ(clicks(), 0) << "keys are silent, and ignored once over";
    tapNode("refresh");
    ASSERT_TRUE(waitFor("CStickLevel"));
    EXPECT_EQ(level()->score(), 0);
    EXPECT_FALSE(level()->isGameOver());
}

TEST_F(StickLevelTest, PauseStopsTheGrowthAndAFingerLiftedBehindTheDialogDropsNothing) {
    auto* l = start();
    h->clearSounds();
    h->touch(eng::TouchPhase::Began, 225, 400);
    h->advance(0.2f);
    h->key(6);
    EXPECT_EQ(clicks(), 0) << "the back key plays no click";
    ASSERT_TRUE(l->isPaused());
    const float held = l->model().stickHeight();
    h->advance(1);
    EXPECT_FLOAT_EQ(l->model().stickHeight(), held);
    // The finger lifts behind the dialog: the stick stays as it was grown.
    h->touch(eng::TouchPhase::Ended, 225, 400);
    // A dropped stick would have fallen and ended the game within this time, so a game still
    // running proves that nothing fell.
    h->advance(1.1f);
    EXPECT_FALSE(l->isGameOver());
    EXPECT_TRUE(l->isPaused());
    EXPECT_EQ(l->stick()->getRotation(), 0);
    // The lifted finger is not remembered: the input is neither growing nor locked, so resuming
    // does not go on with the old hold.
    EXPECT_TRUE(l->input().idle());
    h->key(6);
    h->advance(0.5f);
    EXPECT_FLOAT_EQ(l->model().stickHeight(), held) << "no finger, no growth";
    // The next finger grows it on and drops it.
    h->touch(eng::TouchPhase::Began, 225, 400);
    h->advance(0.1f);
    // Growth goes on from the height kept through the pause, not from 1.
    EXPECT_GT(l->model().stickHeight(), held);
    h->touch(eng::TouchPhase::Ended, 225, 400);
    EXPECT_TRUE(l->input().locked);
}

TEST_F(StickLevelTest, TheSpaceBarHeldGrowsTheStickAndLetGoDropsIt) {
    auto* l = start();
    h->key(6); // behind the pause dialog the bar grows nothing
    ASSERT_TRUE(l->isPaused());
    pressSpace(true);
    EXPECT_FALSE(l->input().growing);
    h->key(6); // (a release on the dialog would press its focused button)
    ASSERT_FALSE(l->isPaused());
    // A release with nothing growing must not drop the stick, or closing the dialog with the bar
    // held would end the game.
    pressSpace(false);
    EXPECT_TRUE(l->input().idle());

    h->clearSounds();
    pressSpace(true);
    h->advance(0.5f);
    // Half a second at 5 a frame adds about 150, well clear of 100.
    EXPECT_GT(l->model().stickHeight(), 100);
    EXPECT_TRUE(l->input().growing);
    pressSpace(false);
    EXPECT_TRUE(l->input().locked);
    EXPECT_EQ(clicks(), 0);
    h->key(21); // a lone release drops nothing more
    EXPECT_TRUE(l->input().locked);
}

TEST_F(StickLevelTest, ACancelledTouchLeavesTheStickGrowingUntilTheNextFingerLifts) {
    auto* l = start();
    h->touch(eng::TouchPhase::Began, 225, 400);
    h->touch(eng::TouchPhase::Cancelled, 225, 400);
    h->advance(0.2f);
    EXPECT_TRUE(l->input().growing);
    EXPECT_FALSE(l->playMove("stick 80")) << "not idle";
    // A new finger is accepted while the stick is still growing. Without that the stick could not
    // be dropped by touch after a cancelled one.
    h->touch(eng::TouchPhase::Began, 225, 400);
    h->touch(eng::TouchPhase::Ended, 225, 400);
    EXPECT_TRUE(l->input().locked) << "the new finger's release drops it";
}

TEST_F(StickLevelTest, BadMoveTextsAreRefusedAndChangeNothing) {
    auto* l = start();
    // In turn: an unknown word, a missing number, a negative one, one that is not a number, a
    // release with nothing held, and no text.
    for (const char* text : {"jump", "stick", "stick -3", "stick nan", "release", ""})
        EXPECT_FALSE(l->playMove(text)) << text;
    EXPECT_TRUE(l->input().idle());
    EXPECT_FLOAT_EQ(l->model().stickHeight(), 1);
    // "hold" and "release" act like a finger going down and up, while "stick" with a height does
    // both in one move and therefore needs an idle game.
    EXPECT_TRUE(l->playMove("hold"));
    EXPECT_FALSE(l->playMove("stick 50")) << "already growing";
    EXPECT_TRUE(l->playMove("release"));
    EXPECT_TRUE(l->input().locked);
}

} // namespace
