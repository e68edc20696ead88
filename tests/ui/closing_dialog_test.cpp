// A dialog that is sliding away takes no press: in every game the pause dialog closed with the back key,
// and on the menu the exit dialog closed with "no". Taps follow its buttons down, frame by frame.

#include "tests/ui/ShellFixture.h"

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "games/billiard/CBilliardLevel.h"
#include "games/bubble/CBubbleLevel.h"
#include "games/jigsaw/CJigsawLevel.h"
#include "games/line/CLineLevel.h"
#include "games/link/CLinkLevel.h"
#include "games/match/CMatchLevel.h"
#include "games/snake/CSnakeLevel.h"
#include "games/stick/CStickLevel.h"
#include "games/tetris/CTetrisLevel.h"
#include "games/zumu/CZumuLevel.h"
#include "ui/CLevelFrame.h"
#include "ui/CPopDlg.h"
#include "ui/HelloWorld.h"

namespace {

using namespace shelltest;

struct ClosingCase {
    const char* name;
    int game;                     // -1: the menu's exit dialog
    // Null in the menu row, so it is called only behind the game >= 0 check.
    eng::Scene* (*createScene)(); // the game's own scene
};

// GoogleTest finds this overload through the type's namespace and prints the row's name in a
// failure instead of its raw bytes.
void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }

const ClosingCase kCases[] = {
    {"Menu", -1, nullptr},
    {"Match", tg::kGameMatch, &tg::CMatchLevel::createScene},
    {"Tetris", tg::kGameTetris, &tg::CTetrisLevel::createScene},
    {"Link", tg::kGameLink, &tg::CLinkLevel::createScene},
    {"Bubble", tg::kGameBubble, &tg::CBubbleLevel::createScene},
    {"Zumu", tg::kGameZumu, &tg::CZumuLevel::createScene},
    {"Line", tg::kGameLine, &tg::CLineLevel::createScene},
    {"Snake", tg::kGameSnake, &tg::CSnakeLevel::createScene},
    {"Jigsaw", tg::kGameJigsaw, &tg::CJigsawLevel::createScene},
    {"Stick", tg::kGameStick, &tg::CStickLevel::createScene},
    {"Billiard", tg::kGameBilliard, &tg::CBilliardLevel::createScene},
};

class ClosingDialogTest : public ShellTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingDialogTest, ItsButtonsTakeNoTapWhileItSlidesAway) {
    const ClosingCase& c = GetParam();
    boot();
    // The menu row skips this and stays on the screen that boot() brought up. The game rows set
    // the play type first, then give the replaced scene one frame to become the running one.
    if (c.game >= 0) {
        tg::g_ePlayType = c.game;
        eng::Director::getInstance()->replaceScene(c.createScene());
        h->step(1);
    }
    // Kept so that the end of the test can tell that the very same layer is still running, not a
    // fresh one of the same kind.
    eng::Node* screen = layer();
    // Code 6 is the back key. It opens the dialog on the menu as well as in a game.
    h->key(6);
    auto* dlg = dynamic_cast<tg::CPopDlg*>(screen->getChildByTag(tg::kPopTag));
    ASSERT_NE(dlg, nullptr);
    h->advance(0.4f); // in place
    const std::vector<std::string> buttons =
        c.game < 0 ? std::vector<std::string>{"yes", "no"}
                   : std::vector<std::string>{"home", "refresh", "music", "sound"};
    // The two screens close differently: the menu's dialog by its own "no" button, a game's by a
    // second back press.
    if (c.game < 0)
        tapNode("no");
    else
        h->key(6);
    // A game resumes as soon as its dialog starts to leave, not when it is gone. The menu's layer
    // is no level frame, so the first half of the condition keeps the cast away from it.
    ASSERT_TRUE(c.game < 0 || !static_cast<tg::CLevelFrame*>(screen)->isPaused());
    h->clearHostCalls();
    // Read after the dialog was closed and before the taps, so a later difference can only come
    // from a tap that reached a switch.
    const bool music = store().getBoolForKey("key_sound_bg", true);
    const bool sound = store().getBoolForKey("key_sound_other", true);

    // Wherever a button is passing, for as long as the dialog is there.
    for (int frame = 0; frame < 20 && screen->getChildByTag(tg::kPopTag) == dlg; ++frame) {
        for (const std::string& name : buttons) {
            // The centre is read anew for each tap because the buttons move with the dialog from
            // frame to frame.
            const eng::Vec2 at = tgtest::Harness::centreOf(dlg->getChildByName(name));
            // A centre at or below zero has left the bottom edge of the screen, where no finger
            // could reach it.
            if (at.y > 0) h->tap(at.x, at.y);
        }
        h->step(1);
    }
    // One more frame lets the outcome of the last round's taps show before the checks.
    h->step(1);
    EXPECT_FALSE(eng::Director::getInstance()->isEnded()) << "yes quit the application";
    EXPECT_FALSE(h->inTransition()) << "home or refresh left the screen";
    EXPECT_EQ(layer(), screen);
    EXPECT_EQ(store().getBoolForKey("key_sound_bg", true), music);
    EXPECT_EQ(store().getBoolForKey("key_sound_other", true), sound);
    EXPECT_EQ(screen->getChildByTag(tg::kPopTag), nullptr) << "the dialog went";
    if (c.game >= 0) {
        EXPECT_FALSE(static_cast<tg::CLevelFrame*>(screen)->isPaused());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ClosingDialogTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
