// The snake game on its layer: the field and buttons, pressing and waiting, eating, the ends and pause.

#include "tests/ui/ShellFixture.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"
#include "games/snake/CSnakeLevel.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using tg::SnakeModel;

// The game started from a snake of the test's choosing.
class TestSnake : public tg::CSnakeLevel {
public:
    // Static because makeModel() runs on a layer the test has no pointer to yet. It keeps its last
    // value between tests, so startWith() sets it afresh before each scene is created.
    static inline std::vector<int> nextBody;
    std::string getClassName() const override { return "TestSnake"; }

protected:
    std::unique_ptr<SnakeModel> makeModel() const override { return std::make_unique<SnakeModel>(nextBody); }
};

const char* const kClick = "my/sound/btn.mp3";
const char* const kHit = "my/sound/pz.mp3";

class SnakeLevelTest : public ShellTest {
protected:
    // The play type is set before the scene is created, and one frame is stepped afterwards so
    // that level() finds the new layer running.
    tg::CSnakeLevel* start(eng::Size frame = {450, 800}) {
        boot(frame);
        tg::g_ePlayType = tg::kGameSnake;
        eng::Director::getInstance()->replaceScene(tg::CSnakeLevel::createScene());
        h->step(1);
        return level();
    }
    // The body lists the head first and the tail last. It must be in nextBody before
    // createLevelScene(), since the model is built from it.
    tg::CSnakeLevel* startWith(std::vector<int> body) {
        boot();
        tg::g_ePlayType = tg::kGameSnake;
        TestSnake::nextBody = std::move(body);
        eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestSnake>());
        h->step(1);
        return level();
    }
    // Null when another layer is running, so head() and dialog() may only be used while the snake
    // game is on screen.
    tg::CSnakeLevel* level() { return dynamic_cast<tg::CSnakeLevel*>(layer()); }
    int head() { return level()->model().head(); }
    void press(const char* button) { tapNode(button); }
    int clicks() { return countSounds(h->sounds(), "play", kClick); }
    int hits() { return countSounds(h->sounds(), "play", kHit); }
    tg::CPopDlg* dialog() { return dynamic_cast<tg::CPopDlg*>(level()->getChildByTag(tg::kPopTag)); }

    // Presses buttons until the head reaches `target`, never reversing, leaving the field or biting.
    void steerTo(int target) {
        // A press moves the head by one cell at once, so each round re-reads the model. The cap of
        // 60 presses keeps a detour that goes in circles from hanging the test.
        for (int presses = 0; presses < 60 && head() != target; ++presses) {
            const SnakeModel& m = level()->model();
            // Cells count from 1 at the bottom left, 15 to a row. From 114 (column 8, row 7) to
            // 130 (column 9, row 8) both dc and dr are 1, so "right" and "up" both lead closer,
            // and "right" wins by coming first.
            const int h0 = head(), dc = SnakeModel::column(target) - SnakeModel::column(h0),
                      dr = SnakeModel::row(target) - SnakeModel::row(h0);
            struct Option {
                const char* name;
                int direction, next;
                bool closer;
            };
            // Cells run from 1 to 255, which leaves 0 free to mean that the step would leave the
            // field.
            const Option options[] = {
                {"right", tg::kMoveRight, SnakeModel::column(h0) < 14 ? h0 + 1 : 0, dc > 0},
                {"left", tg::kMoveLeft, SnakeModel::column(h0) > 0 ? h0 - 1 : 0, dc < 0},
                {"up", tg::kMoveUp, SnakeModel::row(h0) < 16 ? h0 + 15 : 0, dr > 0},
                {"down", tg::kMoveDown, SnakeModel::row(h0) > 0 ? h0 - 15 : 0, dr < 0},
            };
            auto allowed = [&](const Option& o) {
                // Indexed by the direction's value, so it holds only while left, right, up and
                // down are 0 to 3 in that order.
                const int reverse[] = {tg::kMoveRight, tg::kMoveLeft, tg::kMoveDown, tg::kMoveUp};
                if (o.next == 0 || m.direction() == reverse[o.direction]) return false;
                if (o.direction == tg::kMoveLeft && m.startLocked()) return false;
                // The candy's cell is accepted whatever isFree() says of it, or the snake could
                // never be steered onto its target.
                return m.isFree(o.next) || o.next == m.food();
            };
            const Option* pick = nullptr;
            for (auto& o : options)
                if (!pick && o.closer && allowed(o)) pick = &o;
            // Runs only to effect when no closer step was allowed: any legal step will do as a
            // detour, and the next round aims at the target again.
            for (auto& o : options)
                if (!pick && allowed(o)) pick = &o;
            ASSERT_NE(pick, nullptr) << "boxed in at " << h0;
            h->clearSounds(); // what is left afterwards belongs to the last press
            press(pick->name);
            ASSERT_FALSE(level()->isGameOver());
        }
        // Also catches running out of presses. A failed ASSERT leaves only this helper, which is
        // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(head(), target);
    }
};

TEST_F(SnakeLevelTest, OpensFromItsTileOnTheGameSelect) {
    boot();
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->tap(116.7f, 149.2f); // the "Snake" tile on the first page
    ASSERT_TRUE(waitFor("CSnakeLevel"));
    // Here the tile has to set the play type, which start() otherwise does by hand.
    EXPECT_EQ(tg::g_ePlayType, tg::kGameSnake);
    EXPECT_EQ(level()->scoreKeyName(), "score_6");
}

TEST_F(SnakeLevelTest, FieldUnderThePanelAndButtonsFillTheStripBelowOnATallScreen) {
    auto* l = start({600, 1200}); // visible 450 x 900, design rectangle centred
    ASSERT_FLOAT_EQ(tg::g_viewSize.height, 900);
    // The field hangs from the panel, so the extra height of a tall screen goes to the buttons
    // below it.
    const float x0 = tg::g_vStart.x, top = 900 - l->panelHeight();
    // 17 rows of 30 make 510, and the border line takes 2 more. Cell 1 is the bottom left one,
    // with its centre 15 in from either side; cell 255 is the top right one, at 14 * 30 + 15 =
    // 435.
    EXPECT_EQ(l->cellPosition(1), eng::Vec2(x0 + 15, top - 510 - 2 + 15)); // over the bottom line's centre
    EXPECT_EQ(l->cellPosition(255), eng::Vec2(x0 + 435, top - 2 - 15));
    // What remains under the field and its two border lines of 2 each.
    const float H = top - 510 - 4;
    auto* up = h->find<eng::Button>("up");
    auto* left = h->find<eng::Button>("left");
    ASSERT_TRUE(up && left);
    // "up" fills the upper half of the middle column. That column is 225 wide and the side buttons
    // 112.5 each, which adds up to 450; "right" is therefore centred at 450 - 56.25 = 393.75.
    EXPECT_EQ(up->getPosition(), eng::Vec2(x0 + 225, 3 * H / 4));
    EXPECT_EQ(up->getContentSize(), eng::Size(225, H / 2));
    EXPECT_EQ(up->getRotation(), 180);
    EXPECT_EQ(left->getContentSize(), eng::Size(112.5f, H));
    EXPECT_EQ(h->find("right")->getPosition(), eng::Vec2(x0 + 393.75f, H / 2));
    // The snake, its candy and one stopped burst a cell.
    ASSERT_EQ(l->segments().size(), 3u);
    EXPECT_EQ(l->segments()[0].sprite->getFileName(), "my/btn/snake.png");
    EXPECT_EQ(l->segments()[0].sprite->getPosition(), l->cellPosition(114));
    EXPECT_FLOAT_EQ(l->segments()[1].sprite->getScale(), 30.0f / 50);
    ASSERT_NE(l->foodSprite(), nullptr);
    EXPECT_EQ(l->foodSprite()->getPosition(), l->cellPosition(l->model().food()));
    EXPECT_FALSE(l->cellParticles(114)->isActive());
}

TEST_F(SnakeLevelTest, LeftIsRefusedAtTheStartAndRightMovesAtOnceThenEveryInterval) {
    start();
    h->advance(1);
    EXPECT_EQ(head(), 114) << "the snake waits for the first press";
    press("left");
    EXPECT_EQ(head(), 114);
    EXPECT_EQ(clicks(), 1) << "a refused press still clicks";
    press("right");
    EXPECT_EQ(head(), 115);
    EXPECT_EQ(h->find("head")->getPosition(), level()->cellPosition(115));
    // At 60 frames a second 17 frames are 0.28 s and 19 are 0.32 s, so the two checks close in on
    // a 0.3 s interval that starts anew with the press.
    h->step(17);
    EXPECT_EQ(head(), 115);
    h->step(2);
    EXPECT_EQ(head(), 116);
    h->advance(0.3f);
    EXPECT_EQ(head(), 117);
}

TEST_F(SnakeLevelTest, TheReverseIsRefusedButUpThenLeftTurnsAroundAtOnce) {
    start();
    press("right");
    press("left");
    EXPECT_EQ(head(), 115);
    press("up");
    press("left");
    // Head first: up takes 115 to 130, left takes that to 129, and the three-cell body has dropped
    // its older cells. Each press moves at once, so the turn never becomes a reverse.
    EXPECT_EQ(level()->model().cells(), (std::vector<int>{129, 130, 115}));
    press("left"); // the current direction again: one more cell
    EXPECT_EQ(head(), 128);
}

TEST_F(SnakeLevelTest, AHeldButtonIsGreyAndAReleaseOutsideMovesNothing) {
    start();
    auto* right = h->find<eng::Button>("right");
    const eng::Vec2 c = tgtest::Harness::centreOf(right);
    h->touch(eng::TouchPhase::Began, c.x, c.y);
    EXPECT_EQ(right->getColor(), eng::Color3B(128, 128, 128));
    EXPECT_EQ(clicks(), 1);
    // The click and the grey come with the touch, but the move waits for a release on the button,
    // so sliding off first cancels it.
    h->touch(eng::TouchPhase::Moved, 225, 400);
    h->touch(eng::TouchPhase::Ended, 225, 400);
    EXPECT_EQ(right->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(head(), 114);
}

TEST_F(SnakeLevelTest, ArrowKeysPressTheirButtonsAndDoNotReachTheFrame) {
    start();
    h->key(28); // up
    EXPECT_EQ(head(), 129);
    EXPECT_EQ(clicks(), 1) << "the button's click only";
    // Left is allowed now because the first move up has lifted the lock that refuses it at the
    // start.
    h->key(26); // left
    EXPECT_EQ(head(), 128);
    h->key(27); // right: the reverse, refused
    EXPECT_EQ(head(), 128);
    h->key(29); // down
    EXPECT_EQ(head(), 113);
    EXPECT_FALSE(level()->isPaused());
}

TEST_F(SnakeLevelTest, EatingScoresTenGrowsByTheEatenCandyAndLaysANewOne) {
    start();
    const int food = level()->model().food();
    // Kept from before the bite, to prove that this very sprite joins the body instead of being
    // replaced.
    eng::Sprite* candy = level()->foodSprite();
    ASSERT_NO_FATAL_FAILURE(steerTo(food));
    auto* l = level();
    EXPECT_EQ(clicks(), 2) << "the button's click and the bite's";
    EXPECT_EQ(l->score(), 10);
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 10) << "a beaten best is stored at once";
    ASSERT_EQ(l->segments().size(), 4u);
    EXPECT_EQ(l->segments().back().sprite, candy) << "the eaten candy trails the snake";
    EXPECT_EQ(candy->getPosition(), l->cellPosition(l->segments().back().cell));
    EXPECT_EQ(candy->getName(), "body");
    ASSERT_NE(l->foodSprite(), nullptr);
    EXPECT_NE(l->foodSprite(), candy);
    const auto& cells = l->model().cells();
    EXPECT_EQ(std::count(cells.begin(), cells.end(), l->model().food()), 0);
    EXPECT_EQ(l->foodSprite()->getPosition(), l->cellPosition(l->model().food()));
    h->step(1);
    // score() jumps to 10 at the bite while the displayed number climbs over the following frames,
    // so both are checked.
    EXPECT_LT(l->displayedScore(), 10) << "the panel counts up";
    h->advance(0.5f);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(), "10 / 10");
}

struct HitCase {
    const char* name;
    std::vector<int> body;
    const char* press;
    int hitSounds;
};

class SnakeHits : public SnakeLevelTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(SnakeHits, EndTheGameWithABurstAtTheHead) {
    const HitCase& c = GetParam();
    auto* l = startWith(c.body);
    h->clearSounds();
    press(c.press);
    EXPECT_TRUE(l->isGameOver());
    EXPECT_EQ(hits(), c.hitSounds);
    EXPECT_EQ(clicks(), 1) << "the press's own click";
    EXPECT_TRUE(l->cellParticles(c.body[0])->isActive()) << "stars at the head";
    // The fatal step is not carried out: the head stays on the last cell it held.
    EXPECT_EQ(head(), c.body[0]);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    press(c.press);
    EXPECT_EQ(head(), c.body[0]) << "the dialog takes every touch";
}

// 249 lies in the top row, so up leaves the field. From 114 down is 99, the tail's own cell: it
// counts as a hit even though the tail would move on in that same step.
INSTANTIATE_TEST_SUITE_P(All, SnakeHits,
                         ::testing::Values(HitCase{"TopBorderIsSilent", {249, 248, 247}, "up", 0},
                                           HitCase{
                                               "OwnTailSoundsTheCollision", {114, 113, 98, 99}, "down", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SnakeLevelTest, TheLastCandyFillsTheFieldAndEndsTheGameAsARecord) {
    std::vector<int> path;
    // Rows run alternately right and left so that neighbours in the path touch: row 0 ends at 15
    // and row 1 starts at 15 + 14 + 1 = 30, right above it. Row 16 runs to the right and ends at
    // 255.
    for (int r = 0; r < SnakeModel::kRows; ++r)
        for (int c = 0; c < SnakeModel::kColumns; ++c)
            path.push_back(SnakeModel::kColumns * r + (r % 2 ? SnakeModel::kColumns - 1 - c : c) + 1);
    // Reversed without its last cell: the head is at 254, the tail at 1, and one press to the
    // right fills the field.
    auto* l = startWith(std::vector<int>(path.rbegin() + 1, path.rend()));
    ASSERT_EQ(l->model().food(), 255) << "the only free cell";
    press("right");
    EXPECT_EQ(l->segments().size(), 255u);
    EXPECT_TRUE(l->model().freeCells().empty());
    EXPECT_EQ(l->foodSprite(), nullptr);
    EXPECT_TRUE(l->isGameOver());
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 10);
}

TEST_F(SnakeLevelTest, PauseStopsTheMovesAndTheButtons) {
    auto* l = start();
    press("right");
    h->key(6);
    ASSERT_TRUE(l->isPaused());
    h->advance(1);
    EXPECT_EQ(head(), 115);
    h->key(28);
    // Called directly, past the timer and the buttons, to show that the move itself checks for the
    // pause.
    l->SnakeMove();
    EXPECT_EQ(head(), 115) << "neither the arrow nor a direct move goes through";
    h->key(6);
    ASSERT_FALSE(l->isPaused());
    // Longer than one interval and shorter than two, so exactly one move fits; the second spent
    // paused is not made up for.
    h->advance(0.35f);
    EXPECT_EQ(head(), 116);
}

} // namespace
