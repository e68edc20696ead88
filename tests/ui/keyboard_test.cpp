// Keyboard and controller play without a single touch: the focus order of the game select, every game
// reached, played and left by keys alone, a result dialog's refresh by Enter, and a virtual controller.

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/FocusRing.h"
#include "engine/widgets/PageView.h"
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
#include "tests/ui/ShellFixture.h"
#include "ui/CLevelFrame.h"
#include "ui/CPopDlg.h"

namespace {

using eng::KeyCode;

class KeyboardTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        // The flag is static and outlives a test, so it is reset before boot(). Otherwise a key
        // used in an earlier test would have the ring showing from the start.
        eng::FocusRing::setKeyboardInUse(false);
        boot();
    }
    // Keys go straight to the runtime as key codes, with press and release apart, so that a test
    // can hold one while time passes or other keys are used.
    void press(KeyCode k) { h->runtime().keyPressed(k); }
    void release(KeyCode k) { h->runtime().keyReleased(k); }
    void key(KeyCode k) {
        press(k);
        release(k);
    }
    eng::FocusRing* ring() { return eng::FocusRing::running(); }
    // Prefers a button's title and falls back on the node's name, so the expected strings are of
    // both kinds: "PLAY" is a title, "home" a node name. With no ring or no focus it gives an
    // empty string, which matches none of them.
    std::string focusedName() {
        eng::Widget* w = ring() ? ring()->focused() : nullptr;
        if (!w) return "";
        auto* b = dynamic_cast<eng::Button*>(w);
        return b && !b->getTitleText().empty() ? b->getTitleText() : w->getName();
    }
    // Null while no level is running, so the tests assert it after each change of screen.
    tg::CLevelFrame* level() { return tg::CLevelFrame::running(); }
    // From the menu to the game select by Enter on PLAY.
    void toGameSelect() {
        // ASSERT needs a void function and returns only from this helper, so after a failure here
        // the calling test still runs on to its own checks.
        ASSERT_EQ(focusedName(), "PLAY");
        key(KeyCode::KEY_ENTER);
        ASSERT_TRUE(waitFor("CPlayLevels"));
    }
};

TEST_F(KeyboardTest, TheRingShowsOnlyOnceAKeyIsUsedAndSurroundsTheFocusUntilATouch) {
    h->step(40); // the bottom buttons slide in
    eng::Node* focus = h->find("focus");
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->isVisible()) << "a player who only touches never sees it";
    // Tab would normally move the focus on, but the key that first reveals the ring leaves it
    // where it was, as the comparison with the PLAY button shows.
    key(KeyCode::KEY_TAB); // the first key shows where the focus is, on PLAY
    h->step(1);
    ASSERT_TRUE(focus->isVisible());
    eng::Node* play = h->find("play");
    // The ring has to reach past the button on each of the four sides, so touching edges would
    // fail.
    const eng::Rect ring = focus->getBoundingBox(), button = play->getBoundingBox();
    EXPECT_LT(ring.getMinX(), button.getMinX());
    EXPECT_GT(ring.getMaxX(), button.getMaxX());
    EXPECT_LT(ring.getMinY(), button.getMinY());
    EXPECT_GT(ring.getMaxY(), button.getMaxY());
    h->tap(5, 400); // a touch on the background
    h->step(1);
    EXPECT_FALSE(focus->isVisible());
}

// The focus after each key on the game select, from the first tile of the first page.
struct FocusStep {
    const char* name;
    std::vector<KeyCode> keys;
    const char* focused;
    int page;
};

// The tiles stand in two columns, eight to a page, in table order. Three Tabs from Match reach
// Bubble, eight reach Stick on the second page, and ten come round to Match. Down moves by two
// tiles, so two presses give Zumu, and at Snake, the bottom of the column, it stops instead of
// turning the page.
const FocusStep kSelectSteps[] = {
    {"Start", {}, "Match", 0},
    {"TabWalksRows", {KeyCode::KEY_TAB, KeyCode::KEY_TAB, KeyCode::KEY_TAB}, "Bubble", 0},
    {"TabCrossesToTheNextPage", std::vector<KeyCode>(8, KeyCode::KEY_TAB), "Stick", 1},
    {"TabWraps", std::vector<KeyCode>(10, KeyCode::KEY_TAB), "Match", 0},
    {"ShiftTabGoesBack", {KeyCode::KEY_SHIFT, KeyCode::KEY_TAB}, "Billiard", 1},
    {"RightInARow", {KeyCode::KEY_RIGHT_ARROW}, "Tetris", 0},
    {"DownAColumn", {KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_DOWN_ARROW}, "Zumu", 0},
    {"DownStopsAtTheBottom", std::vector<KeyCode>(5, KeyCode::KEY_DOWN_ARROW), "Snake", 0},
    {"RightAtTheEndTurnsThePage", {KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_RIGHT_ARROW}, "Stick", 1},
    {"LeftComesBack",
     {KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_LEFT_ARROW},
     "Tetris",
     0},
    {"FromALowRowRightFindsTheNextPage",
     {KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_RIGHT_ARROW,
      KeyCode::KEY_RIGHT_ARROW},
     "Stick",
     1},
};

class GameSelectFocus : public KeyboardTest, public ::testing::WithParamInterface<FocusStep> {};

TEST_P(GameSelectFocus, KeysMoveTheFocusInTheGridAndAcrossPages) {
    const FocusStep& s = GetParam();
    toGameSelect();
    for (KeyCode k : s.keys) {
        // Shift must still be down when Tab arrives, or the focus would go forward. It is let go
        // after the loop for every row, whether or not the row pressed it.
        if (k == KeyCode::KEY_SHIFT)
            press(k); // held for the rest
        else
            key(k);
    }
    release(KeyCode::KEY_SHIFT);
    // Turning a page takes several frames, so the page index is read only after 30.
    h->step(30);
    EXPECT_EQ(focusedName(), s.focused);
    auto* pages = h->find<eng::PageView>("page");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getCurrentPageIndex(), s.page);
}

INSTANTIATE_TEST_SUITE_P(Steps, GameSelectFocus, ::testing::ValuesIn(kSelectSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// One game played by keys: what to press once it runs, and a state of the game that the keys change.
struct KeyGame {
    const char* name;
    int index;
    // A negative time holds the key until the whole list has been played. KEY_NONE presses nothing
    // and only lets its time pass, as in the Snake row, which waits for the snake to move.
    std::vector<std::pair<KeyCode, float>> keys; // a key and how long it is held (0: pressed and let go)
    // The value has no meaning of its own across games. It is taken before and after the keys and
    // only has to differ.
    std::function<int(tg::CLevelFrame*)> state;
};

// Gives null for a level of another class. The lambdas below use the result directly, relying on
// the test to assert the running game's index before it calls them.
template <class T> T* as(tg::CLevelFrame* l) { return dynamic_cast<T*>(l); }

const KeyGame kKeyGames[] = {
    {"Match",
     0,
     {{KeyCode::KEY_ENTER, 0}, {KeyCode::KEY_RIGHT_ARROW, 0}, {KeyCode::KEY_ENTER, 0}},
     [](tg::CLevelFrame* l) { return static_cast<int>(as<tg::CMatchLevel>(l)->model().swaps().size()); }},
    {"Tetris",
     1,
     {{KeyCode::KEY_LEFT_ARROW, 0}},
     [](tg::CLevelFrame* l) {
         int cells = 0;
         for (const tg::tagDownParam& p : as<tg::CTetrisLevel>(l)->fallingPiece()) cells += p.cell;
         return cells;
     }},
    {"Link",
     2,
     {{KeyCode::KEY_SPACE, 0}},
     [](tg::CLevelFrame* l) { return as<tg::CLinkLevel>(l)->input().selected; }},
    {"Bubble",
     3,
     {{KeyCode::KEY_LEFT_ARROW, 0.25f}, {KeyCode::KEY_SPACE, 0}},
     [](tg::CLevelFrame* l) {
         const tg::ShooterState& s = as<tg::CBubbleLevel>(l)->shooterState();
         // Both parts must hold, so turning without firing, or firing without turning far enough,
         // leaves the value at 0. Zumu below is the mirror case, with a positive aim for the
         // right.
         return s.aim < -10 && s.busy ? 1 : 0; // turned left, then fired
     }},
    {"Zumu",
     4,
     {{KeyCode::KEY_RIGHT_ARROW, 0.25f}, {KeyCode::KEY_SPACE, 0}},
     [](tg::CLevelFrame* l) {
         const tg::ZumuShooter& s = as<tg::CZumuLevel>(l)->shooter();
         return s.aim > 10 && s.busy ? 1 : 0;
     }},
    {"Line",
     5,
     {{KeyCode::KEY_ENTER, 0}},
     [](tg::CLevelFrame* l) { return static_cast<int>(as<tg::CLineLevel>(l)->path().cells.size()); }},
    {"Snake",
     6,
     {{KeyCode::KEY_UP_ARROW, 0}, {KeyCode::KEY_NONE, 0.7f}},
     [](tg::CLevelFrame* l) { return as<tg::CSnakeLevel>(l)->model().head(); }},
    {"Jigsaw",
     7,
     {{KeyCode::KEY_DOWN_ARROW, 0}},
     [](tg::CLevelFrame* l) { return as<tg::CJigsawLevel>(l)->board().gap(); }},
    {"Stick",
     8,
     {{KeyCode::KEY_SPACE, 0.3f}},
     [](tg::CLevelFrame* l) { return static_cast<int>(as<tg::CStickLevel>(l)->model().stickHeight()); }},
    // With Shift held the cue turns an eighth as fast: 60 degrees a second become 7.5.
    {"Billiard",
     9,
     {{KeyCode::KEY_SHIFT, -1}, {KeyCode::KEY_RIGHT_ARROW, 1.0f}},
     [](tg::CLevelFrame* l) {
         const float a = as<tg::CBilliardLevel>(l)->cueAngle();
         // One second at the slowed rate gives about 7.5, inside the window. At full speed the cue
         // would reach 60 and the value would stay 0.
         return a > 5 && a < 10 ? 1 : 0;
     }},
};

class KeyboardGames : public KeyboardTest, public ::testing::WithParamInterface<KeyGame> {
protected:
    // Plays the list in order, each key released before the next one is pressed, except for those
    // with a negative time. They stay down, and the second loop releases them once the rest is
    // done.
    void play(const std::vector<std::pair<KeyCode, float>>& keys) {
        for (auto [k, seconds] : keys) {
            if (seconds < 0) {
                press(k); // held through the rest
                continue;
            }
            if (k != KeyCode::KEY_NONE) press(k);
            if (seconds > 0) h->advance(seconds);
            if (k != KeyCode::KEY_NONE) release(k);
        }
        for (auto [k, seconds] : keys)
            if (seconds < 0) release(k);
    }
};

TEST_P(KeyboardGames, FromTheMenuIntoTheGameThroughAMoveAndBackWithoutATouch) {
    const KeyGame& g = GetParam();
    toGameSelect();
    // The focus starts on the first tile and Tab follows the table order, so as many Tabs as the
    // game's index land on it. Stick and Billiard lie on the next page, hence the wait before the
    // focus is checked.
    for (int k = 0; k < g.index; ++k) key(KeyCode::KEY_TAB);
    h->step(30);
    ASSERT_EQ(focusedName(), tg::gameRow(g.index).name);
    key(KeyCode::KEY_ENTER);
    // Jigsaw alone opens a screen of its own before the level, where Enter on "Start" goes on.
    if (g.index == tg::kGameJigsaw) {
        ASSERT_TRUE(waitFor("CJigsawLevel_0"));
        ASSERT_EQ(focusedName(), "Start");
        key(KeyCode::KEY_ENTER);
    }
    h->step(60);
    while (h->inTransition()) h->step(1);
    tg::CLevelFrame* l = level();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->gameIndex(), g.index);
    // The first reading of the state has to come after this, or a board still settling could
    // change it without a key.
    h->advance(1.5f); // the board settles in
    const int before = g.state(l);
    play(g.keys);
    EXPECT_NE(g.state(l), before) << "the game took the keys' move";

    key(KeyCode::KEY_BACK); // pause
    ASSERT_TRUE(l->isPaused());
    h->step(30);
    EXPECT_EQ(focusedName(), "resume");
    // Bounded at eight Tabs, so a dialog whose "home" never takes the focus fails the check below
    // instead of looping for good.
    for (int k = 0; k < 8 && focusedName() != "home"; ++k) key(KeyCode::KEY_TAB);
    ASSERT_EQ(focusedName(), "home");
    key(KeyCode::KEY_ENTER);
    ASSERT_TRUE(waitFor("CPlayLevels"));
    key(KeyCode::KEY_BACK);
    EXPECT_TRUE(waitFor("HelloWorld"));
}

INSTANTIATE_TEST_SUITE_P(Games, KeyboardGames, ::testing::ValuesIn(kKeyGames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, EnterOnAResultDialogRefreshesTheGame) {
    toGameSelect();
    for (int k = 0; k < tg::kGameSnake; ++k) key(KeyCode::KEY_TAB);
    key(KeyCode::KEY_ENTER);
    h->step(60);
    tg::CLevelFrame* l = level();
    ASSERT_NE(l, nullptr);
    key(KeyCode::KEY_UP_ARROW); // into the wall soon
    // Long enough for the snake to run into the wall without further keys. The 30 steps after it
    // let the result dialog come in, and its focus starts on "refresh", not on "resume" as in a
    // pause.
    h->advance(8);
    ASSERT_TRUE(l->isGameOver());
    h->step(30);
    EXPECT_EQ(focusedName(), "refresh");
    key(KeyCode::KEY_ENTER);
    h->step(60);
    while (h->inTransition()) h->step(1);
    ASSERT_NE(level(), nullptr);
    EXPECT_NE(level(), l) << "a new game";
    EXPECT_FALSE(level()->isGameOver());
}

TEST_F(KeyboardTest, AGamesFirstHowToCardTakesTheFocusAndEnterStartsTheGame) {
    // Written after boot() and before the game is opened: false marks the card as not yet seen, so
    // the level puts it up and holds play until it is dismissed.
    eng::UserDefault::getInstance().setBoolForKey(tg::howToKey(tg::kGameSnake), false);
    toGameSelect();
    for (int k = 0; k < tg::kGameSnake; ++k) key(KeyCode::KEY_TAB);
    key(KeyCode::KEY_ENTER);
    h->step(60);
    while (h->inTransition()) h->step(1);
    tg::CLevelFrame* l = level();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->getChildByName("howto_card"), nullptr);
    EXPECT_FALSE(l->isPlaying());
    h->step(2);
    EXPECT_EQ(focusedName(), "Play") << "the card's howto_start";
    key(KeyCode::KEY_ENTER);
    h->step(2);
    EXPECT_EQ(l->getChildByName("howto_card"), nullptr);
    EXPECT_TRUE(l->isPlaying());
}

TEST_F(KeyboardTest, AVirtualControllerPlaysAGameAndPausesItWithStart) {
    // Paired with SDL_QuitSubSystem at the end, since SDL counts each start of a subsystem.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    eng::DesktopLoop loop(h->runtime(), nullptr);
    ASSERT_TRUE(loop.enableGamepads());
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The test opens its own handle on the device, because the virtual button states are set
    // through it.
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // A frame of zero length takes in the connection without moving the game on.
    loop.frame(0); // plugged in
    ASSERT_EQ(loop.gamePad().controllers(), 1);
    // Down and up each get a frame of their own. SDL hands on a virtual button's state when the
    // joysticks are updated, so a press set and cleared within one frame would go unnoticed.
    auto push = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(stick, b, SDL_PRESSED);
        loop.frame(eng::Runtime::kFrameSeconds);
        SDL_JoystickSetVirtualButton(stick, b, SDL_RELEASED);
        loop.frame(eng::Runtime::kFrameSeconds);
    };

    push(SDL_CONTROLLER_BUTTON_A); // PLAY
    ASSERT_TRUE(waitFor("CPlayLevels"));
    // Down the first column: from Match to Link, Zumu and then Snake.
    for (int k = 0; k < 3; ++k) push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focusedName(), "Snake");
    push(SDL_CONTROLLER_BUTTON_A);
    h->step(60);
    while (h->inTransition()) h->step(1);
    auto* snake = dynamic_cast<tg::CSnakeLevel*>(level());
    ASSERT_NE(snake, nullptr);
    const int head = snake->model().head();
    push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    h->advance(0.7f);
    EXPECT_NE(snake->model().head(), head) << "the d-pad steers";
    // Start works as a switch: the same button that pauses also resumes, without any choice made
    // in the dialog.
    push(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(snake->isPaused());
    push(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(snake->isPaused());

    // The handle is closed before the device is detached, and one more frame lets the loop notice
    // the removal and drop its controller count to 0.
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    loop.frame(0);
    EXPECT_EQ(loop.gamePad().controllers(), 0) << "unplugged";
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
