// While a game is paused its own input stands still: a finger that went down before the back key and
// moves and lifts behind the pause dialog changes nothing, and neither do keys. One row a game that takes
// touches on its layer.

#include "tests/ui/ShellFixture.h"

#include <sstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "games/candy/CandyBoardView.h"
#include "games/candy/model/CandyGrid.h"
#include "tests/games/SoakTable.h"
#include "ui/CLevelFrame.h"

namespace {

using namespace shelltest;

// Runs one scenario against a table of games, each row giving a scene, two touch points and a
// function that turns the game's input state into text. The test builds the scene, presses,
// pauses, then compares that text after moves, a lift and keys behind the dialog, and again after
// play resumes. The points and the text are functions of the layer because they can be worked out
// only once the scene runs.
struct PausedInputCase {
    const char* name;
    int game;
    eng::Scene* (*createScene)();
    // Where the finger goes down and where it lifts, in view coordinates.
    eng::Vec2 (*down)(eng::Node* layer);
    // May equal the down point, as for Stick and Link, which makes the gesture a tap instead of a
    // drag.
    eng::Vec2 (*up)(eng::Node* layer);
    // What the game's input decides, as text.
    std::string (*state)(eng::Node* layer);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace;
// without it a failing parameter prints as raw bytes.
void PrintTo(const PausedInputCase& c, std::ostream* os) { *os << c.name; }

// Unchecked cast: it holds only while a row's functions name the same level class as its
// createScene.
template <class T> T* as(eng::Node* n) { return static_cast<T*>(n); }

// Cell centres are offsets from the board's centre, so the sum gives the touch point. Cells count
// from 1 and a step of 8 changes row, so 20 to 21 is a drag onto a side neighbour.
eng::Vec2 matchCell(eng::Node* n, int cell) {
    return as<tg::CMatchLevel>(n)->boardCentre() + tg::candy::toVec(tg::candy::cellCentre(cell));
}
eng::Vec2 lineCell(eng::Node* n, int cell) {
    return as<tg::CLineLevel>(n)->boardCentre() + tg::candy::toVec(tg::candy::cellCentre(cell));
}

const PausedInputCase kCases[] = {
    {"Stick", tg::kGameStick, &tg::CStickLevel::createScene, [](eng::Node*) { return eng::Vec2(225, 400); },
     [](eng::Node*) { return eng::Vec2(225, 400); },
     [](eng::Node* n) {
         auto* l = as<tg::CStickLevel>(n);
         std::ostringstream s;
         s << l->input().locked << " " << l->model().stickHeight() << " " << l->stick()->getRotation();
         return s.str();
     }},
    {"Match", tg::kGameMatch, &tg::CMatchLevel::createScene, [](eng::Node* n) { return matchCell(n, 20); },
     [](eng::Node* n) { return matchCell(n, 21); },
     [](eng::Node* n) {
         auto* l = as<tg::CMatchLevel>(n);
         // A swap begun by the drag would show in the count even if the selection ended up the
         // same.
         return std::to_string(l->selection().selected) + " " + std::to_string(l->model().swaps().size());
     }},
    {"Line", tg::kGameLine, &tg::CLineLevel::createScene, [](eng::Node* n) { return lineCell(n, 20); },
     [](eng::Node* n) { return lineCell(n, 21); },
     [](eng::Node* n) {
         auto* l = as<tg::CLineLevel>(n);
         return std::to_string(l->score()) + " " + std::to_string(l->model().busy().size());
     }},
    {"Link", tg::kGameLink, &tg::CLinkLevel::createScene,
     [](eng::Node* n) {
         auto* l = as<tg::CLinkLevel>(n);
         // The cell point is in the layer's own space and touches are not, hence the conversion.
         // The board must hold at least one entry here.
         return l->convertToWorldSpace(l->cellPoint(l->board().begin()->first));
     },
     [](eng::Node* n) {
         auto* l = as<tg::CLinkLevel>(n);
         return l->convertToWorldSpace(l->cellPoint(l->board().begin()->first));
     },
     [](eng::Node* n) { return std::to_string(as<tg::CLinkLevel>(n)->input().selected); }},
    {"Bubble", tg::kGameBubble, &tg::CBubbleLevel::createScene,
     [](eng::Node*) { return eng::Vec2(100, 500); }, [](eng::Node*) { return eng::Vec2(350, 500); },
     [](eng::Node* n) {
         auto* l = as<tg::CBubbleLevel>(n);
         return std::to_string(l->shooterState().aim) + " " + std::to_string(l->bubbleTable().size());
     }},
    {"Zumu", tg::kGameZumu, &tg::CZumuLevel::createScene, [](eng::Node*) { return eng::Vec2(100, 600); },
     [](eng::Node*) { return eng::Vec2(350, 600); },
     [](eng::Node* n) {
         auto* l = as<tg::CZumuLevel>(n);
         return std::to_string(l->shooter().aim) + " " + std::to_string(l->shooter().busy);
     }},
    {"Jigsaw", tg::kGameJigsaw, &tg::CJigsawLevel::createScene,
     [](eng::Node*) { return eng::Vec2(225, 300); }, [](eng::Node*) { return eng::Vec2(400, 300); },
     [](eng::Node* n) {
         auto* l = as<tg::CJigsawLevel>(n);
         std::string s;
         // The space keeps neighbouring numbers apart: positions 1 and 12 give "1 12 ", not to be
         // confused with 11 and 2.
         for (auto& [tile, info] : l->tiles()) s += std::to_string(l->board().positionOf(tile)) + " ";
         return s;
     }},
    {"Billiard", tg::kGameBilliard, &tg::CBilliardLevel::createScene,
     [](eng::Node* n) { return as<tg::CBilliardLevel>(n)->table()->getPosition() + eng::Vec2(60, 60); },
     [](eng::Node* n) { return as<tg::CBilliardLevel>(n)->table()->getPosition() + eng::Vec2(-60, 100); },
     [](eng::Node* n) { return std::to_string(as<tg::CBilliardLevel>(n)->cueAngle()); }},
};

class PausedInputTest : public ShellTest, public ::testing::WithParamInterface<PausedInputCase> {};

TEST_P(PausedInputTest, AFingerLiftedBehindThePauseDialogChangesNothing) {
    const PausedInputCase& c = GetParam();
    boot();
    tg::g_ePlayType = c.game;
    eng::Director::getInstance()->replaceScene(c.createScene());
    // The replaced scene takes over on a step, so layer() is asked for only after this one.
    h->step(1);
    h->advance(1.5f); // candies dropped in, chains rolled in
    auto* level = dynamic_cast<tg::CLevelFrame*>(layer());
    ASSERT_NE(level, nullptr);
    // Both points are fixed before the press, so nothing the press changes can shift the lift.
    const eng::Vec2 down = c.down(level), up = c.up(level);
    h->touch(eng::TouchPhase::Began, down.x, down.y);
    h->key(6);
    ASSERT_TRUE(level->isPaused());
    // Taken after the press and the pause, so whatever the press itself did belongs to the
    // baseline.
    const std::string held = c.state(level);
    // Passes through the midpoint first: for Bubble, 100 to 350 goes by x 225.
    h->touch(eng::TouchPhase::Moved, (down.x + up.x) / 2, (down.y + up.y) / 2);
    h->touch(eng::TouchPhase::Moved, up.x, up.y);
    h->touch(eng::TouchPhase::Ended, up.x, up.y);
    // The arrows only walk the dialog's focus; Space and Enter would press its focused button.
    for (int code : {26, 27, 28, 29}) {
        h->runtime().keyPressed(static_cast<eng::KeyCode>(code));
        h->key(code);
    }
    // Gives a delayed effect of the release time to show before the state is read.
    h->advance(1.1f);
    EXPECT_EQ(c.state(level), held) << "the release acted behind the dialog";
    // Still paused means that neither the lift nor the keys closed the dialog, so the next back
    // key resumes play instead of pausing again.
    EXPECT_TRUE(level->isPaused());
    EXPECT_FALSE(level->isGameOver());
    h->key(6);
    // Input kept back during the pause and acted on afterwards would show within this half second.
    h->advance(0.5f);
    EXPECT_EQ(c.state(level), held) << "it acted once the game went on";
}

// The row names become test name suffixes, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Games, PausedInputTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
