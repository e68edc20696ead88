// The application hidden (a minimised or hidden desktop window, a page in the background) pauses a game
// in play as the back key does and holds every sound; and a game whose asset pack a front end still has
// to fetch opens only once the pack is there.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AssetPacks.h"
#include "engine/core/Director.h"
#include "engine/platform/DesktopLoop.h"
#include "engine/widgets/PageView.h"
#include "tests/ui/ShellFixture.h"
#include "ui/CLevelFrame.h"
#include "ui/CPlayLevels.h"
#include "ui/CPopDlg.h"
#include "ui/ScreenUtil.h"

namespace {

using shelltest::countSounds;

// Adds SDL's event queue and a desktop loop to the shell fixture, so a test can send window events
// the way the desktop does and see the game react.
class BackgroundTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Events left over from an earlier test would otherwise be handled by this test's first
        // loop frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The fetchers capture a vector local to the test body, which is gone by now, so they must
        // be removed before anything can ask for a pack. The loop goes next, ahead of the harness
        // whose runtime it was given.
        eng::AssetPacks::getInstance().setFetcher(nullptr);
        loop_.reset();
        ShellTest::TearDown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Boots, goes through the menu to the game select and taps the snake tile, but does not wait
    // for the game: with a fetcher installed it may not open yet. A failed ASSERT in here leaves
    // only this helper, not the test.
    void openSnakeFromTheSelect() {
        boot();
        loop_ = std::make_unique<eng::DesktopLoop>(h->runtime(), nullptr);
        tapNode("play");
        ASSERT_TRUE(waitFor("CPlayLevels"));
        h->advance(0.3f);
        tapSnakeTile();
    }
    void tapSnakeTile() {
        auto* pages = h->find<eng::PageView>("page");
        ASSERT_TRUE(pages);
        // The tile is found by its game tag and tapped by position, so the tap goes through normal
        // touch handling.
        eng::Vec2 p = tgtest::Harness::centreOf(pages->getPage(0)->getChildByTag(tg::kGameSnake));
        h->tap(p.x, p.y);
    }
    void window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // SDL returns 1 when the event was queued and 0 when a filter dropped it. The single loop
        // frame after it delivers the event.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        loop_->frame(1.0f / 60);
    }
    int soundCalls(const std::string& op) { return countSounds(h->sounds(), op, ""); }

    std::unique_ptr<eng::DesktopLoop> loop_;
};

// A pair of window events that hide the application and bring it back.
struct Hiding {
    const char* name;
    Uint8 hide, show;
};

class HiddenWindow : public BackgroundTest, public ::testing::WithParamInterface<Hiding> {};

TEST_P(HiddenWindow, PausesTheGameInPlayAndHoldsTheSoundUntilShown) {
    openSnakeFromTheSelect();
    ASSERT_TRUE(waitFor("CSnakeLevel"));
    h->advance(1);
    tg::CLevelFrame* level = tg::CLevelFrame::running();
    ASSERT_TRUE(level && level->isPlaying());
    // Starting the game made sounds of its own; clearing them lets the counts below be exact.
    h->clearSounds();

    window(GetParam().hide);
    EXPECT_TRUE(level->isPaused()) << "the pause dialog opens as the back key opens it";
    EXPECT_EQ(soundCalls("pause"), 1);
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    // Taken while hidden and compared after a full second of frames once shown, which proves the
    // game stands still behind the dialog and not just for lack of frames.
    const long ticks = level->gameTicks();
    window(GetParam().hide); // a second notice changes nothing
    EXPECT_EQ(soundCalls("pause"), 1);

    window(GetParam().show);
    EXPECT_EQ(soundCalls("resume"), 1);
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    h->advance(1);
    EXPECT_TRUE(level->isPaused()) << "the player resumes, not the window";
    EXPECT_EQ(level->gameTicks(), ticks);
    EXPECT_TRUE(level->getChildByTag(tg::kPopTag)) << "the pause dialog is up";
}

INSTANTIATE_TEST_SUITE_P(Table, HiddenWindow,
                         ::testing::Values(Hiding{"Minimised", SDL_WINDOWEVENT_MINIMIZED,
                                                  SDL_WINDOWEVENT_RESTORED},
                                           Hiding{"Hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackgroundTest, AGamePausedAlreadyStaysPausedWhenHidden) {
    openSnakeFromTheSelect();
    ASSERT_TRUE(waitFor("CSnakeLevel"));
    h->advance(1);
    // Pauses the game by hand first. If hiding simply acted as another back key, it would close
    // this dialog and set the game going.
    h->key(tg::kBackKeyCode);
    h->advance(1);
    tg::CLevelFrame* level = tg::CLevelFrame::running();
    ASSERT_TRUE(level && level->isPaused());
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    h->advance(1);
    EXPECT_TRUE(level->isPaused()) << "hiding never toggles the pause as a second back key would";
}

TEST_F(BackgroundTest, ATileOpensItsGameOnlyOnceItsPackIsThere) {
    std::vector<std::string> asked;
    // Installed before the boot, so the first tap on the tile already finds the pack missing and
    // asks for it.
    eng::AssetPacks::getInstance().setFetcher([&](const std::string& pack) { asked.push_back(pack); });
    openSnakeFromTheSelect();
    h->advance(1);
    EXPECT_EQ(layerClass(), "CPlayLevels") << "no game without its pictures";
    EXPECT_EQ(asked, std::vector<std::string>{"Snake"});
    auto* select = dynamic_cast<tg::CPlayLevels*>(layer());
    ASSERT_TRUE(select);
    EXPECT_EQ(select->waitingGame(), tg::kGameSnake);

    // The request is still open, so this tap must not add a second one, and the failure that
    // follows keeps the game waiting. The later arrival opens it without another tap.
    tapSnakeTile(); // asked once, however often it is tapped
    eng::AssetPacks::getInstance().failed("Snake");
    h->advance(0.5f);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(layerClass(), "CPlayLevels") << "a failed pack waits for the page's retry";

    eng::AssetPacks::getInstance().arrived("Snake");
    EXPECT_TRUE(waitFor("CSnakeLevel"));
}

TEST_F(BackgroundTest, TheMenusExitDialogWaitsForItsPictures) {
    std::vector<std::string> asked;
    eng::AssetPacks::getInstance().setFetcher([&](const std::string& pack) { asked.push_back(pack); });
    boot();
    h->key(tg::kBackKeyCode);
    h->advance(0.5f);
    // The comparison is with the whole list, so it also shows that booting to the menu asked for
    // no pack.
    EXPECT_EQ(asked, std::vector<std::string>{tg::kDialogPack});
    EXPECT_FALSE(layer()->getChildByTag(tg::kPopTag)) << "no dialog without its pictures";
    eng::AssetPacks::getInstance().arrived(tg::kDialogPack);
    h->advance(0.5f);
    EXPECT_TRUE(layer()->getChildByTag(tg::kPopTag));

    h->key(tg::kBackKeyCode); // closes it
    h->advance(0.5f);
    eng::AssetPacks::getInstance().setFetcher([&](const std::string& pack) { asked.push_back(pack); });
    // The first press wants the dialog and the second takes that back, so the arrival must open
    // nothing.
    h->key(tg::kBackKeyCode);
    h->key(tg::kBackKeyCode); // changed its mind before the pictures came
    eng::AssetPacks::getInstance().arrived(tg::kDialogPack);
    h->advance(0.5f);
    EXPECT_FALSE(layer()->getChildByTag(tg::kPopTag));
}

TEST_F(BackgroundTest, APackGivenUpLeavesTheSelectFreeAndATapAsksAgain) {
    std::vector<std::string> asked;
    eng::AssetPacks::getInstance().setFetcher([&](const std::string& pack) { asked.push_back(pack); });
    openSnakeFromTheSelect();
    h->advance(0.2f);
    eng::AssetPacks::getInstance().failed("Snake");
    // A failure alone keeps the select waiting; forgetting the pack as well ends the wait, which
    // is why waitingGame falls back to -1 and the next tap makes a second request.
    eng::AssetPacks::getInstance().forget("Snake");
    h->advance(0.2f);
    auto* select = dynamic_cast<tg::CPlayLevels*>(layer());
    ASSERT_TRUE(select);
    EXPECT_EQ(select->waitingGame(), -1);
    tapSnakeTile();
    EXPECT_EQ(asked.size(), 2u);
}

} // namespace
