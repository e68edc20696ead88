// The link game on its layer: the board under the panel, the fly-in, taps, the link line and the removal,
// the spread of a dead board, the end of the game and pause.

#include "tests/ui/ShellFixture.h"

#include <algorithm>
#include <map>

#include "engine/core/Director.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "games/link/CLinkLevel.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using tg::LinkModel;

// The game started from a board of the test's choosing (pictures as in the rule tests).
class TestLink : public tg::CLinkLevel {
public:
    // Must be set before the scene is created, since presetBoard() takes no argument and reads the
    // picture from here.
    static inline std::string nextPicture;
    std::string getClassName() const override { return "TestLink"; }

protected:
    std::optional<LinkModel> presetBoard() const override { return LinkModel::fromPicture(nextPicture); }
};

const char* const kClick = "my/sound/btn.mp3";
const char* const kHit = "my/sound/pz.mp3";

// A full board with 14 kinds, four tiles each. Each line is the one two above it shifted one place
// to the right, with the last letter wrapped to the front, so equal tiles are two rows apart or
// more and no pair links. The tests rely on that to force a spread.
constexpr const char* kDeadBoard = "kmacegi\njlnbdfh\nikmaceg\nhjlnbdf\ngikmace\nfhjlnbd\negikmac\ndfhjlnb\n";
// Two pairs: the a's over the top through the ring, the b's side by side.
constexpr const char* kTwoPairs = ".acdea.\nccddeef\n.......\n.......\n.......\n.......\n.......\n.bb....\n";

// Columns and rows of the playable part count from 1 at the bottom left. cell(2, 8) is thus the
// second letter of a picture's top line, and cell(2, 9) is the ring cell above it.
int cell(int column, int row) { return LinkModel::cellAt(column, row); }

class LinkLevelTest : public ShellTest {
protected:
    // Runs the game with its own deal and stops after one frame, so the tiles are still at the
    // start of their fly-in.
    tg::CLinkLevel* start(eng::Size frame = {450, 800}) {
        boot(frame);
        tg::g_ePlayType = tg::kGameLink;
        eng::Director::getInstance()->replaceScene(tg::CLinkLevel::createScene());
        h->step(1);
        return level();
    }
    tg::CLinkLevel* startWith(const char* picture) {
        boot();
        tg::g_ePlayType = tg::kGameLink;
        TestLink::nextPicture = picture;
        eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestLink>());
        h->step(1);
        return level();
    }
    tg::CLinkLevel* level() { return dynamic_cast<tg::CLinkLevel*>(layer()); }
    // Sends a touch to the cell's point on the layer, so finding the cell under the finger is
    // tested too, unlike a direct call of the level's own tapCell().
    void tapCell(int n) {
        const eng::Vec2 p = level()->cellPoint(n);
        h->tap(p.x, p.y);
    }
    // Null once the cell's tile has been removed, so a test that watches a tile vanish takes the
    // pointer first.
    eng::Sprite* tile(int n) { return level()->board().at(n).tile; }
    int clicks() { return countSounds(h->sounds(), "play", kClick); }
    int hits() { return countSounds(h->sounds(), "play", kHit); }
    std::string panelText() { return h->find<eng::Label>("score/sub_score")->getString(); }
    // Kinds with no tile get no entry, so comparing two of these maps compares both the kinds
    // present and their numbers.
    std::map<int, int> kindCounts() {
        std::map<int, int> out;
        for (int n : LinkModel::playableCells())
            if (level()->model().hasTile(n)) ++out[level()->model().kind(n)];
        return out;
    }
    // Every tile stands on its own cell's centre.
    void expectTilesSettled() {
        for (const auto& [n, info] : level()->board()) {
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_EQ(info.tile != nullptr, level()->model().hasTile(n)) << "cell " << n;
            if (info.tile) {
                EXPECT_EQ(info.tile->getPosition(), eng::Vec2(info.x, info.y)) << "cell " << n;
            }
        }
    }
};

TEST_F(LinkLevelTest, OpensFromItsTileOnTheGameSelectAndTheClockRuns) {
    boot();
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->tap(116.7f, 443.6f); // the "Link" tile on the first page
    ASSERT_TRUE(waitFor("CLinkLevel"));
    EXPECT_EQ(tg::g_ePlayType, tg::kGameLink);
    EXPECT_EQ(level()->scoreKeyName(), "score_2");
    h->advance(3.05f);
    EXPECT_EQ(panelText(), "3 / -");
}

TEST_F(LinkLevelTest, TheBoardSitsUnderThePanelAndTheTilesFlyInToTheirCells) {
    auto* l = start({600, 1200}); // visible 450 x 900
    const float top = 900 - l->panelHeight();
    eng::ClippingNode* clip = l->clip();
    ASSERT_EQ(clip, h->find("cai_jian"));
    EXPECT_EQ(clip->getPosition(), eng::Vec2(225, top / 2));
    // Cell 11 is the bottom left playable one. With a pitch of 56.25 its centre is three columns
    // left (168.75) and three and a half rows down (196.875) from the middle of the board.
    EXPECT_EQ(l->cellPoint(11), eng::Vec2(225 - 168.75f, top / 2 - 196.875f));

    // 56 tiles of the 20 kinds, the grey twins through one other program; they start on the middle line.
    ASSERT_EQ(l->model().tileCount(), 56);
    std::map<int, int> counts = kindCounts();
    // Eight kinds come four times and twelve come twice: 8 * 4 + 12 * 2 = 56. Each number is even,
    // so no tile is dealt without a partner.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(counts[k], k < 8 ? 4 : 2) << "kind " << k;
    std::map<int, const void*> program;
    for (int n : LinkModel::playableCells()) {
        eng::Sprite* t = tile(n);
        ASSERT_NE(t, nullptr);
        const int k = l->model().kind(n);
        EXPECT_EQ(t->getParent(), clip);
        EXPECT_EQ(t->getLocalZOrder(), 5);
        // Kinds ten apart share a picture: 3 and 13 both use 4.png. Only the shader program tells
        // them apart, which the loops below check.
        EXPECT_EQ(l->tilePicture(k), "my/bubble/1/" + std::to_string(k % 10 + 1) + ".png");
        EXPECT_EQ(t->getTextureRect(), l->tileRect(k));
        EXPECT_EQ(t->getTexture(), tile(11)->getTexture()) << "one texture for all tiles";
        EXPECT_EQ(t->getPosition(), eng::Vec2(l->board().at(n).x, 0));
        program[k] = t->getGLProgram().get();
    }
    for (int k = 1; k < 10; ++k) EXPECT_EQ(program[k], program[0]);
    for (int k = 11; k < 20; ++k) EXPECT_EQ(program[k], program[10]);
    EXPECT_NE(program[10], program[0]);

    // The checkerboard under the playable cells, the hidden frame and line.
    int squares = 0;
    for (eng::Node* child : clip->getChildren())
        if (auto* square = dynamic_cast<eng::LayerColor*>(child)) {
            const eng::Vec2 at = square->getPosition();
            if (squares == 0) {
                // Squares are placed by their lower left corner, not their centre: -196.875 is 3.5
                // pitches left and -225 is four down, for a board seven wide and eight high.
                EXPECT_EQ(at, eng::Vec2(-196.875f, -225));
            } else if (squares == 55) {
                EXPECT_EQ(at, eng::Vec2(140.625f, 168.75f));
            }
            // Alternating by count gives a checkerboard only if the squares are laid along rows of
            // seven; the odd length shifts the pattern by one in each new row.
            EXPECT_EQ(square->getOpacity(), squares % 2 ? 32 : 64);
            ++squares;
        }
    EXPECT_EQ(squares, 56);
    EXPECT_FALSE(h->find("draw")->isVisible());
    ASSERT_EQ(l->linePool().size(), 8u);
    for (eng::Sprite* s : l->linePool()) EXPECT_FALSE(s->isVisible());

    h->advance(0.5f);
    expectTilesSettled();
    EXPECT_TRUE(l->boardChecked());
    // Once the check has run, a pair that links must exist, whether the deal had one or a spread
    // made it.
    EXPECT_TRUE(l->model().firstLinkablePair().has_value());
}

TEST_F(LinkLevelTest, TapsSelectAndMoveTheFrameAndEmptyCellsOrOutsideDoNothing) {
    auto* l = startWith(kTwoPairs);
    h->advance(0.6f);
    h->clearSounds();
    tapCell(cell(4, 4));            // empty
    h->tap(l->boardOrigin().x, 20); // below the board and its ring
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(l->input().selected, LinkModel::kNoCell);

    tapCell(cell(2, 8));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(l->input().selected, cell(2, 8));
    eng::Sprite* frame = l->selectionFrame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->getPosition(), tile(cell(2, 8))->getPosition());
    tapCell(cell(2, 8));
    EXPECT_EQ(clicks(), 2) << "the selected tile clicks again";
    EXPECT_EQ(l->input().selected, cell(2, 8));

    tapCell(cell(2, 1)); // a b: another kind
    // A tile that does not link with the selected one takes over the selection, without a hit
    // sound.
    EXPECT_EQ(l->input().selected, cell(2, 1));
    EXPECT_EQ(frame->getPosition(), tile(cell(2, 1))->getPosition());
    EXPECT_EQ(hits(), 0);
}

TEST_F(LinkLevelTest, ALinkDrawsItsShortestLineAndRemovesBothTilesWithBursts) {
    auto* l = startWith(kTwoPairs);
    h->advance(0.6f);
    eng::Sprite* a = tile(cell(2, 8));
    eng::Sprite* b = tile(cell(6, 8));
    tapCell(cell(2, 8));
    h->clearSounds();
    tapCell(cell(6, 8));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(hits(), 1);
    EXPECT_EQ(l->input().selected, LinkModel::kNoCell);
    EXPECT_FALSE(l->selectionFrame()->isVisible());
    EXPECT_FALSE(l->model().hasTile(cell(2, 8)));
    EXPECT_EQ(tile(cell(2, 8)), nullptr);

    // Up into the ring, along it over four cells, down again: six segments, each between two centres.
    const auto& line = l->linePool();
    const float ringY = LinkModel::centreY(cell(2, 9));
    // Half a pitch is 28.125, so the first segment lies midway between the tile's centre and the
    // ring cell above it. Unturned segments stand upright, and 90 lays them flat.
    EXPECT_EQ(line[0]->getPosition(), eng::Vec2(LinkModel::centreX(cell(2, 9)), ringY - 28.125f));
    EXPECT_EQ(line[0]->getRotation(), 0);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(line[k]->getPosition(), eng::Vec2(LinkModel::centreX(cell(2 + k, 9)) - 28.125f, ringY));
        EXPECT_EQ(line[k]->getRotation(), 90);
    }
    EXPECT_EQ(line[5]->getPosition(), eng::Vec2(LinkModel::centreX(cell(6, 8)), ringY - 28.125f));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(line[k]->isVisible(), k < 6) << k;
    // Unbroken: neighbouring segments overlap by the line's width, also at the two corners.
    const float width = line[0]->getContentSize().width - 0.01f; // within float rounding
    auto box = [&](int k) { return line[k]->getBoundingBox(); };
    EXPECT_GE(box(0).getMaxY() - box(1).getMinY(), width);
    // At the corner the flat segment must start no further right than the upright one's left edge,
    // or the outer corner would show a notch.
    EXPECT_LE(box(1).getMinX(), box(0).getMinX() + 0.01f);
    for (int k = 1; k < 4; ++k) EXPECT_GE(box(k).getMaxX() - box(k + 1).getMinX(), width) << k;
    EXPECT_GE(box(4).getMaxX() + 0.01f, box(5).getMaxX());
    EXPECT_GE(box(5).getMaxY() - box(4).getMinY(), width);
    EXPECT_EQ(line[0]->getParent(), l->lineNode());
    EXPECT_EQ(l->lineNode()->getPosition(), l->boardOrigin());
    EXPECT_EQ(l->burstCount(), 2u);

    h->step(9);
    EXPECT_LT(a->getScale(), 1);
    EXPECT_GT(a->getScale(), 0);
    h->advance(0.2f);
    const auto& onBoard = l->clip()->getChildren(); // the removed tiles are gone (and released)
    EXPECT_EQ(std::count(onBoard.begin(), onBoard.end(), a), 0);
    EXPECT_EQ(std::count(onBoard.begin(), onBoard.end(), b), 0);
    for (eng::Sprite* s : line) EXPECT_FALSE(s->isVisible());
    EXPECT_FALSE(l->isGameOver());
}

TEST_F(LinkLevelTest, TheLastPairEndsTheGameAtOnceWithTheTimeInWholeSeconds) {
    struct Case {
        int storedBest;
        int dialog;
        int storedAfter;
    };
    // The first run has no best yet, so 2 seconds is a record and is stored. The second run meets
    // a stored 2, and a tie is no record: the time must be shorter to count.
    for (const Case& c : {Case{tg::kNoTimeYet, tg::kPopRecord, 2}, Case{2, tg::kPopFailure, 2}}) {
        SCOPED_TRACE(c.storedBest);
        boot();
        store().setIntegerForKey("score_2", c.storedBest);
        tg::g_ePlayType = tg::kGameLink;
        TestLink::nextPicture = ".......\n.......\n.......\n.......\n...a...\n...a...\n.......\n.......\n";
        eng::Director::getInstance()->replaceScene(tg::createLevelScene<TestLink>());
        h->step(1);
        // Half a second past 2 leaves room on both sides for a few frames more or less, so the
        // whole seconds stay 2.
        h->advance(2.5f);
        tapCell(cell(4, 4));
        tapCell(cell(4, 3));
        EXPECT_TRUE(level()->isGameOver());
        EXPECT_EQ(tg::g_ePopType, c.dialog);
        EXPECT_EQ(store().getIntegerForKey("score_2", 0), c.storedAfter);
        ASSERT_NE(level()->getChildByTag(tg::kPopTag), nullptr);
        EXPECT_GE(level()->elapsed(), 2.4f);
    }
}

TEST_F(LinkLevelTest, ADeadBoardIsSpreadUntilAPairLinksAndTheSelectionGoes) {
    auto* l = startWith(kDeadBoard);
    const std::map<int, int> before = kindCounts();
    tapCell(cell(1, 1)); // taps work while the tiles fly in
    EXPECT_EQ(l->input().selected, cell(1, 1));
    EXPECT_FALSE(l->boardChecked());
    h->advance(0.5f);
    EXPECT_TRUE(l->boardChecked());
    // At least one, since a spread may give another dead board and then has to be repeated.
    EXPECT_GE(l->spreadCount(), 1);
    EXPECT_TRUE(l->model().firstLinkablePair().has_value());
    EXPECT_EQ(kindCounts(), before);
    // The spread may have put another tile on the selected cell, so a kept cell number could point
    // at the wrong tile.
    EXPECT_EQ(l->input().selected, LinkModel::kNoCell);
    EXPECT_FALSE(l->selectionFrame()->isVisible());
    h->advance(0.3f);
    expectTilesSettled();
}

TEST_F(LinkLevelTest, ASpreadWhileTheTilesStillFlyInCarriesThemToTheirNewCells) {
    auto* l = startWith(kDeadBoard);
    h->advance(0.1f);
    // Called by hand in the middle of the fly-in, when the tiles are still moving towards their
    // old cells. The spread has to replace that movement, or it could carry a tile back to a cell
    // it no longer owns.
    l->CheckLinkDie();
    ASSERT_GE(l->spreadCount(), 1);
    h->advance(0.6f);
    expectTilesSettled();
}

TEST_F(LinkLevelTest, PauseStopsTheClockAndTheTapsAndMovesSpeakTaps) {
    auto* l = startWith(kTwoPairs);
    h->advance(0.6f);
    EXPECT_TRUE(l->playMove("tap " + std::to_string(cell(2, 1))));
    EXPECT_EQ(l->input().selected, cell(2, 1));
    EXPECT_FALSE(l->playMove("tap " + std::to_string(cell(5, 5)))) << "an empty cell";
    EXPECT_FALSE(l->playMove("tap twelve"));

    h->key(6);
    ASSERT_TRUE(l->isPaused());
    const float clock = l->elapsed();
    h->advance(1);
    EXPECT_EQ(l->elapsed(), clock);
    EXPECT_FALSE(l->playMove("tap " + std::to_string(cell(3, 1))));
    // Both ways in are closed while paused: the text move reports false and the direct tap reports
    // Ignored.
    EXPECT_EQ(l->tapCell(cell(3, 1)), tg::TapOutcome::Ignored);
    EXPECT_TRUE(l->model().hasTile(cell(3, 1)));
    h->key(6);
    // The selection of (2, 1) has outlived the pause, so this single tap completes the pair of
    // b's. The picture has 14 tiles, and 12 remain.
    EXPECT_TRUE(l->playMove("tap " + std::to_string(cell(3, 1))));
    EXPECT_EQ(l->model().tileCount(), 12);
    h->advance(0.5f);
    EXPECT_GT(l->elapsed(), clock);
}

} // namespace
