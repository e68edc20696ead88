// The falling pieces on their layer: the tile, the layout on three screens, falling and fast drop, the
// controls and their hold repeat, the arrow keys, clearing and dropping, the raise, the ends and pause.

#include "tests/ui/ShellFixture.h"

#include <functional>
#include <ostream>
#include <set>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"
#include "games/tetris/CTetrisLevel.h"
#include "tests/games/SoakTable.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using tg::TetrisModel;
using M = TetrisModel;

// The game started from a board and piece of the test's choosing.
class TestTetris : public tg::CTetrisLevel {
public:
    // Static because createLevelScene builds the level itself and offers no way to hand it a
    // model. It has to hold a callable before the scene is created, as calling an empty
    // std::function throws, and it keeps its value from one test to the next until startWith
    // replaces it.
    static inline std::function<TetrisModel()> nextModel;
    // A name other than the base's, so the test that restarts a game can wait for "CTetrisLevel"
    // and tell the new level from the one it began on.
    std::string getClassName() const override { return "TestTetris"; }

protected:
    // Calls the recipe afresh each time, so a level gets a board of its own and no landed candy
    // carries over from an earlier level.
    std::unique_ptr<TetrisModel> makeModel() const override {
        return std::make_unique<TetrisModel>(nextModel());
    }
};

// Fills `rows` (1 = bottom) of a model from a picture whose last line is the lowest row: '#' a candy.
void fill(TetrisModel& m, const std::vector<std::string>& rows) {
    // The picture is read top down but rows count up from the floor, so line i lands in row count
    // - i: of four lines the first fills row 4 and the last row 1. A line needs all 15 characters,
    // because the column indexes straight into it. The colour is column % 15, so neighbours in a
    // row differ and column 15 gets colour 0.
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i)
        for (int c = 1; c <= M::kColumns; ++c)
            if (rows[i][c - 1] == '#') m.putLanded(M::cellAt(c, count - i), c % M::kColumns);
}

// An upright bar whose lowest cell is (column, row).
std::array<int, 4> bar(int column, int row) {
    // Cells are numbered row by row from the bottom left, 15 to a row, so adding 15 goes one row
    // up: bar(15, 6) is 90, 105, 120, 135. The lowest cell comes first, which the tests rely on
    // when they compare with piece()[0].
    const int n = M::cellAt(column, row);
    return {n, n + 15, n + 30, n + 45};
}

const char* const kClick = "my/sound/btn.mp3";
const char* const kHit = "my/sound/pz.mp3";

// Runs the level inside the whole shell. start() opens a real game, startWith() one from a
// prepared model; both step one frame before looking the layer up. level() asks for the current
// layer on every call, so it follows a scene change, but gives null when that layer is no Tetris
// level, and model() and piece() do not check for that.
class TetrisLevelTest : public ShellTest {
protected:
    tg::CTetrisLevel* start(eng::Size frame = {450, 800}) {
        boot(frame);
        // In a real run the tile on the game select leaves this global set; a level opened
        // directly needs it set by hand before its scene is built.
        tg::g_ePlayType = tg::kGameTetris;
        eng::Director::getInstance()->replaceScene(tg::CTetrisLevel::createScene());
        h->step(1);
        return level();
    }
    tg::CTetrisLevel* startWith(std::function<TetrisModel()> model) {
        boot();
        tg::g_ePlayType = tg::kGameTetris;
        // Must come before createLevelScene, since the level fetches its model through makeModel
        // with no argument from here.
        TestTetris::nextModel = std::move(model);
        eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestTetris>());
        h->step(1);
        return level();
    }
    tg::CTetrisLevel* level() { return dynamic_cast<tg::CTetrisLevel*>(layer()); }
    const TetrisModel& model() { return level()->model(); }
    // Returned by value, so a test can keep the cells and compare them after the piece has moved.
    std::vector<int> piece() { return model().piece(); }
    int clicks() { return countSounds(h->sounds(), "play", kClick); }
    int hits() { return countSounds(h->sounds(), "play", kHit); }
    eng::Button* button(const char* name) { return h->find<eng::Button>(name); }
    // Sends a single phase to the button's centre, so a test can hold a button, cancel the touch
    // or look between press and release; press() does the whole tap.
    void touchButton(const char* name, eng::TouchPhase phase) {
        const eng::Vec2 c = tgtest::Harness::centreOf(button(name));
        h->touch(phase, c.x, c.y);
    }
    void press(const char* name) { tapNode(name); }
    // Lets the piece fall fast until it lands and the board settles.
    void dropAndSettle() {
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_FALSE(level()->fallingPiece().empty());
        // The first sprite's address stands for the whole piece: once another piece falls, or none
        // does, it no longer matches. It is only compared, not followed, as a cleared candy's
        // sprite may be gone by then.
        eng::Sprite* first = level()->fallingPiece()[0].sprite;
        press("down");
        auto same = [&] {
            return !level()->fallingPiece().empty() && level()->fallingPiece()[0].sprite == first;
        };
        // Both conditions are needed: while the piece falls nothing is settling, and while rows
        // clear there is no falling piece. The end of the game stops the wait too, as no next
        // piece comes then. The cap of 600 frames, ten seconds, keeps a stuck piece from hanging
        // the run.
        for (int i = 0; i < 600 && (same() || level()->isSettling()) && !level()->isGameOver(); ++i)
            h->step(1);
    }
    tg::CPopDlg* dialog() { return dynamic_cast<tg::CPopDlg*>(level()->getChildByTag(tg::kPopTag)); }
    // Every candy in the well is one landed candy or one cell of the piece.
    void expectWellMatchesModel() {
        auto* l = level();
        std::set<eng::Node*> expected;
        for (auto [cell, sprite] : l->landedSprites()) {
            expected.insert(sprite);
            EXPECT_TRUE(model().isLanded(cell));
            EXPECT_EQ(sprite->getPosition(), l->cellPosition(cell)) << "cell " << cell;
        }
        // The piece's sprites join the landed ones before the sets are compared, so the comparison
        // catches both a stray child left in the well and a candy missing from it.
        for (const auto& d : l->fallingPiece()) expected.insert(d.sprite);
        const auto& children = l->well()->getChildren();
        EXPECT_EQ(std::set<eng::Node*>(children.begin(), children.end()), expected);
        // The loop shows that the sprites' cells are landed; the equal counts cover the other
        // direction, a landed cell without a sprite.
        EXPECT_EQ(l->landedSprites().size(), model().landed().size());
    }
};

TEST_F(TetrisLevelTest, OpensFromItsTileOnTheGameSelect) {
    boot();
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->tap(333.3f, 590.8f); // the "Tetris" tile on the first page
    ASSERT_TRUE(waitFor("CTetrisLevel"));
    EXPECT_EQ(tg::g_ePlayType, tg::kGameTetris);
    EXPECT_EQ(level()->scoreKeyName(), "score_1");
}

struct ScreenCase {
    const char* name;
    eng::Size frame;
};
// GoogleTest finds this by its name and prints the case's name in messages instead of the struct's
// raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class TetrisScreens : public TetrisLevelTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(TetrisScreens, WellUnderThePanelControlsBelowAndPreviewOnThePanel) {
    auto* l = start(GetParam().frame);
    const float Vw = tg::g_viewSize.width, Vh = tg::g_viewSize.height, x0 = tg::g_vStart.x;
    // B is the height left for the controls under the panel and the 510 units of the well, less a
    // gap of 2; W is half of that after another 2. In a view 800 high with S = 150, B is 138 and W
    // is 68.
    const float S = l->panelHeight(), B = Vh - S - 510 - 2, W = (B - 2) / 2;
    ASSERT_FLOAT_EQ(S, 150);
    // The window of 450 x 510 units right under the panel, rows 1 to 17 in it.
    auto* clip = h->find<eng::ClippingNode>("cai_jian");
    ASSERT_NE(clip, nullptr);
    // The well is placed by its centre: 255 is half its height, so its top edge meets the panel's
    // lower edge.
    EXPECT_EQ(clip->getPosition(), eng::Vec2(Vw / 2, Vh - S - 255));
    EXPECT_EQ(clip->getParent(), l);
    // Cell positions are measured from the well's centre at 30 units a cell. Cell 1 is half a cell
    // in from the lower left corner, -225 + 15 and -255 + 15; cell 255 is column 15 of row 17, 14
    // steps right and 16 up.
    EXPECT_EQ(l->cellPosition(1), eng::Vec2(-210, -240));
    EXPECT_EQ(l->cellPosition(255), eng::Vec2(210, 240));
    // 300 is 20 x 15, so row 20 at -240 + 19 x 30 = 330, beyond the window's edge at 255.
    EXPECT_EQ(l->cellPosition(300), eng::Vec2(210, 330)) << "row 20, clipped away";
    // Measured from the screen's left edge and B, not from the well's centre as the candies are.
    EXPECT_EQ(l->cellParticles(1)->getPosition(), eng::Vec2(x0 + 15, B + 15));
    EXPECT_FALSE(l->cellParticles(300)->isActive());
    // The controls: rotate over drop in the middle, the side moves left and right.
    struct Want {
        const char* name;
        eng::Vec2 centre;
        eng::Size size;
        float rotation;
    };
    // The three columns fill the 450 units exactly: 112.5 for left, 225 for the middle, 112.5 for
    // right. The side buttons are 2 x W high, as tall as rotate and drop together. Left is the
    // right button's picture turned by 180 degrees.
    for (const Want& w : {Want{"xuan_zhuan", {x0 + 225, 1.5f * W}, {225, W}, 0},
                          Want{"down", {x0 + 225, 0.5f * W}, {225, W}, 0},
                          Want{"left", {x0 + 56.25f, W}, {112.5f, 2 * W}, 180},
                          Want{"right", {x0 + 393.75f, W}, {112.5f, 2 * W}, 0}}) {
        auto* b = button(w.name);
        ASSERT_NE(b, nullptr) << w.name;
        EXPECT_EQ(b->getPosition(), w.centre) << w.name;
        EXPECT_EQ(b->getContentSize(), w.size) << w.name;
        EXPECT_EQ(b->getRotation(), w.rotation) << w.name;
    }
    // The round arrow is not stretched with its face: it keeps its shape, inside the button.
    auto* icon = button("xuan_zhuan")->getChildByName("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->getScaleX(), icon->getScaleY());
    EXPECT_LE(icon->getContentSize().height * icon->getScaleY(), W);
    // In the button's own space, so this is the middle of a face 225 by W.
    EXPECT_EQ(icon->getPosition(), eng::Vec2(112.5f, W / 2));
    // The score text keeps to the panel's left; the preview sits on its right.
    auto* text = h->find<eng::Label>("score/sub_score");
    EXPECT_EQ(text->getPosition(), eng::Vec2(15, 8));
    EXPECT_EQ(text->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(text->getFontSize(), 45);
    // One step of the preview grid: 150 x 0.5 x 0.25 = 18.75 units. Candy pictures are 50 units
    // wide, hence a scale of 18.75 / 50 = 0.375 below.
    const float s = S * 0.5f * 0.25f;
    EXPECT_EQ(l->previewPosition(1), eng::Vec2(x0 + 370, Vh - 130));
    // The preview is a grid of 4 by 4, so key 16 is three steps right of key 1 and three up.
    EXPECT_EQ(l->previewPosition(16), eng::Vec2(x0 + 370 + 3 * s, Vh - 130 + 3 * s));
    ASSERT_EQ(l->previewSprites().size(), 4u);
    for (auto [key, sprite] : l->previewSprites()) {
        EXPECT_EQ(sprite->getPosition(), l->previewPosition(key));
        EXPECT_FLOAT_EQ(sprite->getScale(), s / 50);
    }
    // The first piece in its birth rows, one colour, 30 units a candy.
    ASSERT_EQ(l->fallingPiece().size(), 4u);
    // Row 17 is the top row inside the window, so the piece's first cell is visible from the
    // start.
    EXPECT_EQ(M::row(piece()[0]), 17);
    for (const auto& d : l->fallingPiece()) {
        EXPECT_EQ(d.sprite->getParent(), clip);
        EXPECT_EQ(d.sprite->getPosition(), l->cellPosition(d.cell));
        EXPECT_FLOAT_EQ(d.sprite->getScale(), 30.0f / 50);
        EXPECT_EQ(d.sprite->getFileName(), l->fallingPiece()[0].sprite->getFileName());
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, TetrisScreens,
                         ::testing::Values(ScreenCase{"Design", {450, 800}}, ScreenCase{"Tall", {600, 1200}},
                                           ScreenCase{"Wide", {600, 800}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TetrisLevelTest, ThePieceFallsARowEvery0Point8SecondsAndDownDropsItFastToTheNextPiece) {
    auto* l = start();
    const std::vector<int> born = piece();
    // 0.75 s stops short of the 0.8 s a row takes; the next 0.1 s carries the timer past it once,
    // so exactly one row is due.
    h->advance(0.75f);
    EXPECT_EQ(piece(), born);
    h->advance(0.1f);
    EXPECT_EQ(piece()[0], born[0] - 15);
    EXPECT_EQ(l->fallingPiece()[0].sprite->getPosition(), l->cellPosition(born[0] - 15));
    press("down");
    h->step(1);
    EXPECT_EQ(piece()[0], born[0] - 30) << "the next tick falls";
    // Two frames are about 0.033 s, room for one interval of 0.02 s but not for two.
    h->step(2);
    EXPECT_EQ(piece()[0], born[0] - 45) << "then one row per 0.02 s";
    h->advance(0.5f);
    ASSERT_FALSE(l->landedSprites().empty()) << "landed on the floor";
    ASSERT_TRUE(model().hasPiece());
    // The fast drop belongs to the piece that landed. The next one must start with it off, or it
    // would have left these cells long before 0.75 s is over.
    const std::vector<int> next = piece();
    EXPECT_FALSE(model().fastDrop());
    h->advance(0.75f);
    EXPECT_EQ(piece(), next) << "the next piece falls at the normal pace";
    expectWellMatchesModel();
}

TEST_F(TetrisLevelTest, RotateActsOnReleaseAndACancelledTouchOnlyUntints) {
    startWith([] {
        TetrisModel m;
        // The arguments are shape, orientation and cells; here shape 0 is the bar, standing in
        // column 6, rows 9 to 12.
        m.placePiece(0, 0, bar(6, 9));
        return m;
    });
    auto* rotate = button("xuan_zhuan");
    touchButton("xuan_zhuan", eng::TouchPhase::Began);
    EXPECT_EQ(rotate->getColor(), eng::Color3B(128, 128, 128));
    EXPECT_EQ(rotate->getChildByName("icon")->getColor(), eng::Color3B(128, 128, 128))
        << "its arrow greys too";
    EXPECT_EQ(clicks(), 1);
    const std::array<int, 4> upright = bar(6, 9);
    EXPECT_EQ(piece(), (std::vector<int>(upright.begin(), upright.end()))) << "nothing on the press";
    touchButton("xuan_zhuan", eng::TouchPhase::Ended);
    EXPECT_EQ(rotate->getColor(), eng::Color3B(255, 255, 255));
    // The bar turns about its third cell, (6, 11). That cell stays, and the others lie down to one
    // on its left and two on its right: columns 5 to 8 of row 11.
    const int p3 = M::cellAt(6, 11);
    EXPECT_EQ(piece(), (std::vector<int>{p3 - 1, p3, p3 + 1, p3 + 2}));
    EXPECT_EQ(model().orientation(), 1);
    for (const auto& d : level()->fallingPiece())
        EXPECT_EQ(d.sprite->getPosition(), level()->cellPosition(d.cell));

    const std::vector<int> lying = piece();
    touchButton("xuan_zhuan", eng::TouchPhase::Began);
    // The finger leaves the button before the touch is cancelled; the cancel must still reach the
    // button, or it would stay grey.
    h->touch(eng::TouchPhase::Moved, 225, 400);
    h->touch(eng::TouchPhase::Cancelled, 225, 400);
    EXPECT_EQ(rotate->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(piece(), lying);
}

TEST_F(TetrisLevelTest, HoldingLeftRepeatsAfterTwoTenthsOfASecondAndOnceMoreOnRelease) {
    startWith([] {
        TetrisModel m;
        // Shape 6 is the square, here against the right wall so that it has 13 columns of free way
        // to the left.
        m.placePiece(6, 0, {M::cellAt(14, 10), M::cellAt(14, 11), M::cellAt(15, 10), M::cellAt(15, 11)});
        return m;
    });
    touchButton("left", eng::TouchPhase::Began);
    EXPECT_TRUE(level()->hold().left);
    h->advance(0.1f);
    EXPECT_EQ(M::column(piece()[0]), 14) << "no repeat before 0.2 s of holding";
    // 0.3 s held in all, so repeats run for the last 0.1 s, about six frames. The bounds of 5 and
    // 8 leave room for where the threshold falls among the frames.
    h->advance(0.2f);
    const int held = M::column(piece()[0]);
    EXPECT_GE(14 - held, 5) << "a move on nearly every frame once the hold has gathered";
    EXPECT_LE(14 - held, 8);
    touchButton("left", eng::TouchPhase::Ended);
    EXPECT_FALSE(level()->hold().left);
    // The release makes the move a plain tap would make; max() allows for a piece already at the
    // left wall, column 1.
    EXPECT_EQ(M::column(piece()[0]), std::max(1, held - 1)) << "once more on release";
    EXPECT_FLOAT_EQ(level()->hold().heldSeconds, 0);
    const std::vector<int> after = piece();
    h->advance(0.3f);
    // Only the column is compared, because the piece may fall a row in the meantime.
    EXPECT_EQ(M::column(piece()[0]), M::column(after[0])) << "the repeat stopped";
}

TEST_F(TetrisLevelTest, ArrowKeysPressAndHoldTheControlsWithTheirOwnClickAndTint) {
    startWith([] {
        TetrisModel m;
        m.placePiece(0, 0, bar(8, 9));
        return m;
    });
    auto& rt = h->runtime();
    rt.keyPressed(eng::KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(button("left")->getColor(), eng::Color3B(128, 128, 128));
    EXPECT_EQ(clicks(), 1) << "the click on the press, as the button";
    // This press clicks as well, though left keeps the movement, which makes the two clicks
    // counted after the releases.
    rt.keyPressed(eng::KeyCode::KEY_RIGHT_ARROW);
    h->advance(0.3f);
    EXPECT_LT(M::column(piece()[0]), 8) << "left wins while both are held";
    rt.keyReleased(eng::KeyCode::KEY_RIGHT_ARROW);
    rt.keyReleased(eng::KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(clicks(), 2) << "the frame adds no click on the releases";
    EXPECT_EQ(button("left")->getColor(), eng::Color3B(255, 255, 255));
    const int column = M::column(piece()[0]);
    h->clearSounds();
    h->key(27); // a release alone (a scripted key) is a whole tap
    // This step right also brings the bar to column 2 at least, so the rotation below has the free
    // column it needs on the left.
    EXPECT_EQ(M::column(piece()[0]), column + 1);
    EXPECT_EQ(clicks(), 1);
    h->key(28);
    EXPECT_EQ(model().orientation(), 1) << "up rotates";
    h->key(29);
    EXPECT_TRUE(model().fastDrop()) << "down drops";
    EXPECT_FALSE(level()->isPaused());
}

// The points grow with the rows cleared by one landing: 10, 10 + 20, 10 + 20 + 30 and so on, so
// four rows at once give 100 where four single ones give 40.
struct ClearCase {
    const char* name;
    int rows;
    int points;
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }

class TetrisClears : public TetrisLevelTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(TetrisClears, FullRowsBurstScoreOnceAndTheRestDrops) {
    const ClearCase c = GetParam();
    // Rows 1 to `rows` lack only column 15; the rows above them up to 4 lack column 14 too.
    auto* l = startWith([c] {
        TetrisModel m;
        std::vector<std::string> rows;
        // Built from row 4 down, as fill() expects. With two rows to clear, rows 1 and 2 hold 14
        // candies and rows 3 and 4 hold 13, 54 in all.
        for (int r = 4; r >= 1; --r) rows.push_back(r <= c.rows ? "##############." : "#############..");
        fill(m, rows);
        m.placePiece(0, 0, bar(15, 6));
        return m;
    });
    const size_t before = l->landedSprites().size();
    h->clearSounds();
    press("down");
    // The model has no piece from the landing until the cleared rows have settled, so this stops
    // in the middle of the clear, where the next checks need it.
    for (int i = 0; i < 30 && model().hasPiece(); ++i) h->step(1);
    ASSERT_FALSE(model().hasPiece()) << "landed in column 15";
    EXPECT_EQ(hits(), 1) << "the collision sound once";
    EXPECT_EQ(l->score(), c.points);
    EXPECT_TRUE(l->isSettling());
    // Row 1 is among the full rows in every case, so its bursts can be checked whatever the number
    // cleared.
    for (int col = 1; col <= 15; ++col) EXPECT_TRUE(l->cellParticles(M::cellAt(col, 1))->isActive());
    // The bar's four candies were left out of the count before; they and the cleared ones are
    // still children while the animation runs, though the model has already scored.
    EXPECT_EQ(l->well()->getChildrenCount(), before + 4) << "the cleared candies shrink away";
    h->advance(0.65f);
    EXPECT_FALSE(l->isSettling());
    ASSERT_TRUE(model().hasPiece()) << "the next piece, once";
    // For two rows: 54 + 4 - 30 = 28, which is two rows of 14. Those still lack column 14, so the
    // drop must not make a new full row.
    EXPECT_EQ(model().landed().size(), before + 4 - 15 * static_cast<size_t>(c.rows));
    for (int r = 1; r <= 4 - c.rows; ++r) EXPECT_TRUE(model().fullRows({r}).empty());
    if (c.rows < 4) {
        EXPECT_TRUE(model().isLanded(M::cellAt(15, 4 - c.rows))) << "the bar's top dropped with its row";
    }
    expectWellMatchesModel();
    h->advance(0.5f);
    EXPECT_EQ(h->find<eng::Label>("score/sub_score")->getString(),
              std::to_string(c.points) + " / " + std::to_string(c.points));
}

INSTANTIATE_TEST_SUITE_P(Rows, TetrisClears,
                         ::testing::Values(ClearCase{"One", 1, 10}, ClearCase{"Two", 2, 30},
                                           ClearCase{"Three", 3, 60}, ClearCase{"Four", 4, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TetrisLevelTest, ClearingRowsThreeAndFiveDropsEachCandyOnceToItsLastCell) {
    auto* l = startWith([] {
        TetrisModel m;
        fill(m, {
                    "..#............", // row 7
                    "#.#............", // row 6
                    "##############.", // row 5
                    "#.#............", // row 4
                    "##############.", // row 3
                    "#.#...........#", // row 2
                    "#.#............", // row 1
                });
        // The bar fills column 15 in rows 3 to 6. Rows 3 and 5 become full, while its candies in
        // rows 4 and 6 stay and have to drop by different amounts.
        m.placePiece(0, 0, bar(15, 3)); // rests on (15, 2), filling rows 3 and 5
        return m;
    });
    // Called directly to land the piece where it stands, without waiting for the fall.
    l->MoveComplete();
    ASSERT_FALSE(model().hasPiece());
    EXPECT_EQ(l->score(), 30) << "two rows at once";
    h->advance(0.35f); // the clear
    h->advance(0.35f); // the drop
    EXPECT_FALSE(l->isSettling());
    expectWellMatchesModel();
    // Column 3 held candies in rows 1, 2, 4, 6 and 7 (3 and 5 cleared): now rows 1 to 5.
    for (int r = 1; r <= 5; ++r) EXPECT_TRUE(model().isLanded(M::cellAt(3, r))) << r;
    EXPECT_FALSE(model().isLanded(M::cellAt(3, 6)));
    EXPECT_TRUE(model().isLanded(M::cellAt(15, 3))) << "row 4 one row lower";
    EXPECT_TRUE(model().isLanded(M::cellAt(15, 4))) << "row 6 two rows lower";
    EXPECT_FALSE(model().isLanded(M::cellAt(15, 5)));
    EXPECT_TRUE(model().hasPiece());
}

TEST_F(TetrisLevelTest, ALandingAboveRow16EndsTheGameAndANewBestIsARecord) {
    // Stored before the level starts, and low enough for a single cleared row, 10 points, to beat
    // it.
    store().setIntegerForKey("score_1", 5);
    auto* l = startWith([] {
        TetrisModel m;
        // Column 8 stands 14 high. The bar completes row 1, and clearing it lowers the column to
        // 13.
        for (int r = 1; r <= 14; ++r) m.putLanded(M::cellAt(8, r), 0);
        fill(m, {"##############."});
        m.placePiece(0, 0, bar(15, 5));
        return m;
    });
    dropAndSettle(); // clears row 1 for 10 points, and the column drops
    ASSERT_EQ(l->score(), 10);
    ASSERT_FALSE(l->isGameOver());
    EXPECT_EQ(store().getIntegerForKey("score_1", 0), 10) << "a beaten best is stored at once";
    // A piece on top of the column of 13 rests with its lowest cell in row 14 or higher.
    while (!l->isGameOver() && model().hasPiece()) dropAndSettle();
    EXPECT_TRUE(l->isGameOver());
    EXPECT_FALSE(model().hasPiece()) << "no piece after the end";
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(tg::g_ePopType, tg::kPopRecord);
    // Gives the dialog time to come in before its button is tapped.
    h->step(40);
    tapNode("refresh");
    ASSERT_TRUE(waitFor("CTetrisLevel"));
    EXPECT_EQ(level()->score(), 0);
    EXPECT_EQ(level()->fallingPiece().size(), 4u);
}

TEST_F(TetrisLevelTest, OneRealGamePlaysToItsEndThroughTheFrame) {
    auto* l = start();
    int frames = 0;
    // Up to ten minutes of play at 60 frames a second, with a move offered ten times a second and
    // the board checked twice a second. An empty suggestion means no move for now.
    for (; frames < 60 * 600 && !l->isGameOver(); ++frames) {
        if (frames % 6 == 0) {
            const std::string move = soak::suggestTetris(l);
            if (!move.empty()) l->playMove(move);
        }
        h->step(1);
        if (frames % 30 == 0) {
            ASSERT_EQ(soak::checkTetris(l), "") << "frame " << frames;
        }
    }
    ASSERT_TRUE(l->isGameOver());
    EXPECT_EQ(l->score(), l->awardedPoints());
    // The run starts without a stored best, so any score above zero is a record and a game without
    // points is a failure.
    EXPECT_EQ(tg::g_ePopType, l->score() > 0 ? tg::kPopRecord : tg::kPopFailure);
    EXPECT_EQ(soak::checkTetris(l), "");
    h->key(29);
    EXPECT_FALSE(l->model().hasPiece()) << "keys do nothing after the end";
}

TEST_F(TetrisLevelTest, AfterTwoMinutesTheNextLandingRaisesTheStackAndAddsABottomRow) {
    startWith([] {
        TetrisModel m;
        fill(m, {"#.............#"});
        m.placePiece(6, 0, {M::cellAt(7, 2), M::cellAt(7, 3), M::cellAt(8, 2), M::cellAt(8, 3)});
        // Shortens the two minutes to half a second.
        m.setRaiseTimer(0.5f);
        return m;
    });
    // Long enough to run out the raise timer at 0.5 s, too short for the piece to fall at 0.8 s,
    // so a raise before the landing would show.
    h->advance(0.6f);
    EXPECT_LE(model().raiseTimer(), 0) << "ran out, nothing raised yet";
    EXPECT_TRUE(model().hasPiece());
    dropAndSettle();
    EXPECT_GT(model().raiseTimer(), 119) << "the raise restarted its timer";
    // The square falls to rows 1 and 2 and is then lifted with the rest: (7, 1) to (7, 2) and (8,
    // 2) to (8, 3), as the two corner candies go from row 1 to row 2.
    for (int n : {M::cellAt(1, 2), M::cellAt(15, 2), M::cellAt(7, 2), M::cellAt(8, 3)})
        EXPECT_TRUE(model().isLanded(n)) << n << " one row up";
    int bottom = 0;
    for (int c = 1; c <= 15; ++c) bottom += model().isLanded(M::cellAt(c, 1));
    EXPECT_GE(bottom, 5);
    EXPECT_LE(bottom, 11);
    // Six candies were there before, two in the corners and the square's four; the rest is the new
    // row, whose number of candies varies from 5 to 11.
    EXPECT_EQ(model().landed().size(), 6u + bottom);
    EXPECT_TRUE(model().hasPiece());
    h->advance(0.3f); // the new row has grown in
    expectWellMatchesModel();
}

TEST_F(TetrisLevelTest, ARaiseIntoTheBirthCellsEndsTheGameWithoutStackingTwoCandies) {
    auto* l = startWith([] {
        TetrisModel m;
        // A column of 16 with an arm of five across its top, in columns 6 to 10 of row 16. One
        // raise puts the arm into row 17, where the next piece would be born.
        for (int r = 1; r <= 16; ++r)
            for (int c = 6; c <= 10; ++c)
                if (r == 16 || c == 6) m.putLanded(M::cellAt(c, r), 0);
        m.placePiece(6, 0, {M::cellAt(1, 1), M::cellAt(1, 2), M::cellAt(2, 1), M::cellAt(2, 2)});
        // Already run out, so the first landing raises the stack.
        m.setRaiseTimer(0);
        return m;
    });
    l->MoveComplete(); // lands on the floor; the raise lifts row 16 into the birth row
    h->advance(0.35f);
    EXPECT_TRUE(l->isGameOver());
    EXPECT_FALSE(model().hasPiece());
    EXPECT_TRUE(l->fallingPiece().empty());
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    expectWellMatchesModel();
}

TEST_F(TetrisLevelTest, PauseFreezesBothTimersTheHoldAndTheMoves) {
    auto* l = start();
    h->advance(0.5f);
    const std::vector<int> at = piece();
    const float fall = model().fallTimer(), raise = model().raiseTimer();
    // Held while the game is paused: two seconds would be ample for the repeat to start and for
    // the piece to fall twice.
    touchButton("right", eng::TouchPhase::Began);
    h->key(6);
    ASSERT_TRUE(l->isPaused());
    h->advance(2);
    EXPECT_EQ(piece(), at);
    EXPECT_FLOAT_EQ(model().fallTimer(), fall);
    EXPECT_FLOAT_EQ(model().raiseTimer(), raise);
    EXPECT_FALSE(l->playMove("left"));
    h->key(6);
    ASSERT_FALSE(l->isPaused());
    touchButton("right", eng::TouchPhase::Cancelled);
    EXPECT_EQ(piece(), at);
    // 0.5 s before the pause and 0.35 s after it make 0.85 s, just past one fall. Had the timer
    // restarted, the piece would not have moved yet.
    h->advance(0.35f);
    EXPECT_EQ(piece()[0], at[0] - 15) << "the fall goes on where it stopped";
}

TEST_F(TetrisLevelTest, MovesAreSpokenAsTextAndGarbageIsRefusedWithAMessage) {
    startWith([] {
        TetrisModel m;
        m.placePiece(0, 0, bar(8, 9));
        return m;
    });
    std::vector<std::string> logged;
    // The sink holds a reference to the local list, so it must be taken out before the test
    // returns. That is why it is reset ahead of the ASSERT below, which can leave early.
    eng::setLogSink([&](eng::LogLevel, const std::string&, const std::string& message) {
        if (message.find("move") != std::string::npos) logged.push_back(message);
    });
    EXPECT_TRUE(level()->playMove("left"));
    EXPECT_TRUE(level()->playMove("right"));
    EXPECT_TRUE(level()->playMove("rotate"));
    EXPECT_EQ(model().orientation(), 1);
    // The button's own name is accepted as well as the plain word. The bar has two orientations,
    // so a second turn brings it back to 0.
    EXPECT_TRUE(level()->playMove("xuan_zhuan"));
    EXPECT_EQ(model().orientation(), 0);
    EXPECT_FALSE(level()->playMove("sideways"));
    EXPECT_FALSE(level()->playMove(""));
    EXPECT_TRUE(level()->playMove("down"));
    EXPECT_TRUE(model().fastDrop());
    eng::setLogSink({});
    // One message for each refused text, the unknown word and the empty one; the accepted moves
    // add none.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("sideways"), std::string::npos);
}

} // namespace
