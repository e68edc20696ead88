// Start-up, the main menu, the dialog and the game select, driven like a player would.

#include "tests/ui/ShellFixture.h"

#include "app/AdmobHelper.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/transitions/Transitions.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PageView.h"
#include "engine/widgets/Scale9Sprite.h"
#include "tests/support/ParamName.h"
#include "tg_build_settings.h"
#include "ui/CPopDlg.h"
#include "ui/HelloWorld.h"

namespace {

using namespace shelltest;

// One phone: the frame size in pixels goes in, and the view size and the corner of the design
// rectangle in view units are expected back.
struct GeometryCase {
    float frameW, frameH, viewW, viewH, startX, startY;
};

class GeometryTest : public ShellTest, public ::testing::WithParamInterface<GeometryCase> {};

// Each case boots with its own frame, so the globals checked here come from that boot and must
// already be set when the menu appears.
TEST_P(GeometryTest, FitPolicyKeepsTheWholeDesignVisible) {
    auto c = GetParam();
    boot({c.frameW, c.frameH});
    EXPECT_EQ(tg::g_viewSize, eng::Size(c.viewW, c.viewH));
    EXPECT_FLOAT_EQ(tg::g_vStart.x, c.startX);
    EXPECT_FLOAT_EQ(tg::g_vStart.y, c.startY);
    EXPECT_EQ(layerClass(), "HelloWorld");
}

// The design is 450 x 800 and the smaller scale wins. For 1080 x 2340 that is 1080 / 450 = 2.4, so
// the view is 2340 / 2.4 = 975 high and the design starts at (975 - 800) / 2 = 87.5. For 1536 x
// 2048 it is 2048 / 800 = 2.56, giving a view 600 wide and a start at x = 75.
INSTANTIATE_TEST_SUITE_P(Phones, GeometryTest,
                         ::testing::Values(GeometryCase{1080, 1920, 450, 800, 0, 0},
                                           GeometryCase{1080, 2340, 450, 975, 0, 87.5f},
                                           GeometryCase{1536, 2048, 600, 800, 75, 0}),
                         [](const auto& info) {
                             // GoogleTest needs these suffixes to be unique and made of letters,
                             // digits and underscores only, so a frame listed twice would clash.
                             return tgtest::numberName(info.param.frameW) + "x" +
                                    tgtest::numberName(info.param.frameH);
                         });

TEST_F(ShellTest, FirstStartHasBothSwitchesOnTheMusicPlayingAndNoBestScores) {
    boot();
    auto sounds = h->sounds();
    EXPECT_EQ(countSounds(sounds, "preload", "my/sound/bg.mp3"), 1);
    EXPECT_EQ(countSounds(sounds, "play", "my/sound/bg.mp3"), 1);
    EXPECT_EQ(countSounds(sounds, "preload", "my/sound/btn.mp3"), 1);
    EXPECT_EQ(countSounds(sounds, "preload", "my/sound/pz.mp3"), 1);
    // A custom program on the button's normal renderer is the sign of a grey button, so both
    // switches must be without one.
    for (const char* b : {"music", "sound"})
        EXPECT_FALSE(h->find<eng::Button>(b)->getRendererNormal()->hasCustomProgram()) << b;

    // Calls made during start-up are dropped first, so the ten counted below come from
    // submitAllScore() alone.
    h->clearHostCalls();
    tg::AdmobHelper::submitAllScore();
    auto calls = h->hostCalls();
    // This has to stop the test on a mismatch, because the loop below indexes ten entries.
    ASSERT_EQ(calls.size(), 10u);
    // With nothing stored, the expected value is the default best: 0 for most games, 99999 for
    // games 2 and 9, and 4 * 99999 = 399996 for game 7.
    const int64_t expected[10] = {0, 0, 99999, 0, 0, 0, 0, 4 * 99999, 0, 99999};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(calls[i].classPath, tg::kHostActivityClass);
        EXPECT_EQ(calls[i].signature, "(Ljava/lang/String;J)V");
        ASSERT_EQ(calls[i].args.strings.size(), 1u);
        EXPECT_EQ(calls[i].args.strings[0], tg::g_szRankKey[i]);
        EXPECT_EQ(calls[i].args.strings[0].size(), 18u);
        EXPECT_EQ(calls[i].args.longs.at(0), expected[i]) << "game " << i;
    }
}

TEST_F(ShellTest, MusicSwitchStopsTheMusicGreysTheButtonAndANewMenuStartsGrey) {
    boot();
    h->advance(0.6f); // the bottom row has slid in
    h->clearSounds();
    tapNode("music");
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // too. The check for true further down uses false for the same reason.
    EXPECT_FALSE(store().getBoolForKey("key_sound_bg", true));
    EXPECT_TRUE(h->find<eng::Button>("music")->getRendererNormal()->hasCustomProgram());
    EXPECT_EQ(countSounds(h->sounds(), "stop", ""), 1);
    // Music and effects have separate switches: turning the music off still lets the button click.
    EXPECT_EQ(countSounds(h->sounds(), "play", "my/sound/btn.mp3"), 1) << "the click";
    // Even a direct request for the music must stay silent while its switch is off.
    tg::PlaySoundAndMusic(tg::kSoundMusic);
    EXPECT_EQ(countSounds(h->sounds(), "play", "my/sound/bg.mp3"), 0);

    tapNode("sound");
    // Cleared after the tap on the sound switch, so whatever that tap played does not count
    // against the silent tap on play.
    h->clearSounds();
    tapNode("play"); // no click: effects are off
    EXPECT_EQ(countSounds(h->sounds(), "play", "my/sound/btn.mp3"), 0);
    ASSERT_TRUE(waitFor("CPlayLevels"));
    // Key code 6 is the back key, which leads from the game select to a new menu.
    h->key(6);
    ASSERT_TRUE(waitFor("HelloWorld"));
    // Grey from the first frame of the new menu: it is built during the transition.
    EXPECT_TRUE(h->find<eng::Button>("music")->getRendererNormal()->hasCustomProgram());
    EXPECT_TRUE(h->find<eng::Button>("sound")->getRendererNormal()->hasCustomProgram());

    tapNode("music"); // back on
    EXPECT_TRUE(store().getBoolForKey("key_sound_bg", false));
    EXPECT_FALSE(h->find<eng::Button>("music")->getRendererNormal()->hasCustomProgram());
    // Sounds were last cleared before leaving the old menu, so exactly one play also proves that
    // building the new menu did not start the music.
    EXPECT_EQ(countSounds(h->sounds(), "play", "my/sound/bg.mp3"), 1);
}

TEST_F(ShellTest, RankSubmitsTenScoresBeforeTheLeaderboardAndRateOpensTheStore) {
    boot();
    // The buttons must have reached their places before tapNode() aims at them.
    h->advance(0.6f);
    h->clearHostCalls();
    tapNode("rank");
    auto calls = h->hostCalls();
    // Ten scores and then the leaderboard: entries 0 to 9 are submitScore and entry 10 is
    // showLeaderboard, so the board is asked for only after the scores are handed over.
    ASSERT_EQ(calls.size(), 11u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(calls[i].method, "submitScore");
    EXPECT_EQ(calls[10].method, "showLeaderboard");
    EXPECT_EQ(calls[10].signature, "()V");
    h->clearHostCalls();
    tapNode("rate");
    ASSERT_EQ(h->hostCalls().size(), 1u);
    EXPECT_EQ(h->hostCalls()[0].method, "openMarket");
}

TEST_F(ShellTest, BackKeyOpensAndClosesTheExitDialog) {
    boot();
    auto* menu = static_cast<tg::HelloWorld*>(layer());
    h->key(6);
    // The lookup goes by kPopTag, the tag an open dialog carries; the checks below use it to tell
    // whether a dialog is there.
    auto* dlg = dynamic_cast<tg::CPopDlg*>(menu->getChildByTag(tg::kPopTag));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(tg::g_ePopType, tg::kPopExit);
    EXPECT_NE(dlg->getChildByName("yes"), nullptr);
    EXPECT_NE(dlg->getChildByName("no"), nullptr);
    EXPECT_EQ(dlg->getChildByName("home"), nullptr);
    // Opening the exit dialog must not ask the host for an interstitial.
    EXPECT_EQ(count(h->hostCalls(), "ShowInterstitial"), 0);
    // The dialog slides in, so positions are read only after it has settled.
    h->advance(0.4f);
    // Yes and no sit at the design rectangle's x plus 133 and 316, 15 units above the bottom.
    eng::Node* yes = dlg->getChildByName("yes");
    EXPECT_NEAR(yes->getPositionX(), tg::g_vStart.x + 133, 1e-3);
    EXPECT_NEAR(dlg->getChildByName("no")->getPositionX(), tg::g_vStart.x + 316, 1e-3);
    EXPECT_NEAR(yes->getPositionY(), 15 + yes->getContentSize().height / 2, 1e-3);

    h->key(6); // closes: slides away and is gone after 0.3 s
    // The flag drops at the key press, while the node itself lives on until the slide is over.
    EXPECT_FALSE(menu->isExitDialogShown());
    h->advance(0.35f);
    EXPECT_EQ(menu->getChildByTag(tg::kPopTag), nullptr);

    // A second round covers the other way out: the no button must leave the menu able to open the
    // dialog again.
    h->key(6);
    h->advance(0.4f);
    tapNode("no");
    h->advance(0.35f);
    EXPECT_EQ(menu->getChildByTag(tg::kPopTag), nullptr);
    h->key(6);
    EXPECT_NE(menu->getChildByTag(tg::kPopTag), nullptr) << "opens again after no";
    h->advance(0.4f);
    tapNode("yes");
    // Yes ends the director, so this has to be the last step of the test.
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
}

TEST_F(ShellTest, TheDialogSwallowsTouchesAndOtherKeysOnlyClick) {
    boot();
    h->advance(0.6f);
    h->key(6);
    h->advance(0.4f);
    h->clearHostCalls();
    // The rate button normally makes a host call, so an empty call list shows that the touch never
    // reached it.
    eng::Vec2 rate = tgtest::Harness::centreOf(h->find("rate"));
    h->tap(rate.x, rate.y); // under the veil
    EXPECT_TRUE(h->hostCalls().empty());
    h->clearSounds();
    // Any key other than back clicks but must leave the dialog open.
    h->key(15); // menu key
    EXPECT_EQ(countSounds(h->sounds(), "play", "my/sound/btn.mp3"), 1);
    EXPECT_TRUE(static_cast<tg::HelloWorld*>(layer())->isExitDialogShown());
}

TEST_F(ShellTest, GetCJTXMapsEveryIndexToTheTable) {
    boot();
    struct Case {
        int index;
        eng::TransitionKind kind;
    };
    // Indexes 0 and 1 share a kind, and both 100 and -5 lie outside the table and fall to the same
    // kind as the last index, 33.
    const Case cases[] = {{0, eng::TransitionKind::ZoomFlipAroundVertical},
                          {1, eng::TransitionKind::ZoomFlipAroundVertical},
                          {26, eng::TransitionKind::SlideInFromLeft},
                          {27, eng::TransitionKind::SlideInFromRight},
                          {33, eng::TransitionKind::ZoomFlipAroundHorizontal},
                          {100, eng::TransitionKind::ZoomFlipAroundHorizontal},
                          {-5, eng::TransitionKind::ZoomFlipAroundHorizontal}};
    for (auto c : cases) {
        auto* t = tg::GetCJTX(eng::Scene::create(), c.index);
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->getDuration(), 0.5f);
        EXPECT_EQ(eng::transitionKindFor(t->getEffect()), c.kind) << c.index;
    }
    // -1 is not handled like -5: it asks for a random effect, so only the range 0 to 33 can be
    // checked.
    auto* random = tg::GetCJTX(eng::Scene::create(), -1);
    EXPECT_GE(random->getEffect(), 0);
    EXPECT_LE(random->getEffect(), 33);
}

TEST_F(ShellTest, GameSelectLaysOutTilesAndDotsAndRemembersThePage) {
    boot();
    tapNode("play");
    ASSERT_TRUE(waitFor("CPlayLevels"));
    auto* pages = h->find<eng::PageView>("page");
    ASSERT_NE(pages, nullptr);
    // Ten games at eight to a page make two pages, the second holding the remaining two.
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPage(0)->getChildrenCount(), 8u);
    EXPECT_EQ(pages->getPage(1)->getChildrenCount(), 2u);
    // Tile g stands in column g % 2 and row g / 2, so tile 5 is expected at x = 333.333 and y =
    // 296.4.
    const float xs[2] = {116.667f, 333.333f}, ys[4] = {590.8f, 443.6f, 296.4f, 149.2f};
    for (int g = 0; g < 8; ++g) {
        auto* tile = pages->getPage(0)->getChildByTag<eng::Button>(g);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getTitleText(), tg::g_szGameName[g]);
        EXPECT_NEAR(tile->getPositionX(), xs[g % 2], 1e-2);
        EXPECT_NEAR(tile->getPositionY(), ys[g / 2], 1e-2);
    }
    eng::Node* dot1 = layer()->getChildByTag(100);
    eng::Node* dot2 = layer()->getChildByTag(200);
    EXPECT_NEAR(dot1->getPositionX(), 171.43f, 1e-2);
    EXPECT_NEAR(dot2->getPositionX(), 278.57f, 1e-2);
    // The dot of the starting page grows to 1.5 over 0.3 s.
    h->advance(0.3f);
    EXPECT_FLOAT_EQ(dot1->getScale(), 1.5f);

    // Tapping dot 2 turns the page at once and swaps the dots at once.
    h->tap(dot2->getPositionX(), dot2->getPositionY());
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    // The dots swap through actions of zero length, which still need one frame to run.
    h->step(1);
    EXPECT_FLOAT_EQ(dot2->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(dot1->getScale(), 1.0f);

    // The back key keeps the page for the next visit.
    h->key(6);
    // The page is stored as the key is released, before the menu replaces this scene.
    EXPECT_EQ(tg::g_nLastPageIdx, 1);
    ASSERT_TRUE(waitFor("HelloWorld"));
    tapNode("play");
    ASSERT_TRUE(waitFor("CPlayLevels"));
    EXPECT_EQ(h->find<eng::PageView>("page")->getCurrentPageIndex(), 1);
}

TEST_F(ShellTest, ASwipeTurnsThePageAndTheDotsFollowOverTheirTime) {
    boot();
    tapNode("play");
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->advance(0.3f);
    h->touch(eng::TouchPhase::Began, 400, 400);
    // Seventeen moves of 20 units, one per frame, drag the page 340 units to the left, from 400 to
    // 60.
    for (float x = 380; x >= 60; x -= 20) {
        h->touch(eng::TouchPhase::Moved, x, 400);
        h->step(1);
    }
    h->touch(eng::TouchPhase::Ended, 60, 400);
    // The finger lifts away from both dots, so they change over their full 0.3 s; the wait covers
    // that.
    h->advance(0.4f);
    EXPECT_EQ(h->find<eng::PageView>("page")->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(layer()->getChildByTag(200)->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(layer()->getChildByTag(100)->getScale(), 1.0f);
}

TEST_F(ShellTest, ATileOfAGameNotBuiltYetRecordsTheChoiceAndStays) {
    boot();
    tapNode("play");
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->advance(0.3f);
    auto* pages = h->find<eng::PageView>("page");
    // Tile 9 is on the second page. The frame that follows lets the page move into place before
    // the tile's centre is read.
    pages->setCurrentPageIndex(1);
    h->step(1);
    eng::Vec2 p = tgtest::Harness::centreOf(pages->getPage(1)->getChildByTag(9));
    h->tap(p.x, p.y);
    // The choice is written before a scene for the game is requested, so it holds whether or not
    // one comes back.
    EXPECT_EQ(tg::g_ePlayType, 9);
    EXPECT_EQ(tg::g_nLastPageIdx, 1);
}

} // namespace
