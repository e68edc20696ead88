// Built with the template registered as an eleventh game (its row, factory and soak row under
// TENGAMES_TEMPLATE_GAME): everything that depends on the list of games follows the table.

#include "tests/ui/ShellFixture.h"

#include "app/AdmobHelper.h"
#include "app/GameTable.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PageView.h"
#include "games/template/CTemplateLevel.h"
#include "tests/games/SoakTable.h"

namespace {

using namespace shelltest;

// Game indexes start at 0, so the eleventh game has index 10. A build without the template's row
// stops here at compile time.
static_assert(tg::kGameCount == 11 && tg::kGameTemplate == 10);

TEST_F(ShellTest, TheEleventhTileOpensTheTemplateGame) {
    ASSERT_EQ(tg::gameCount(), 11);
    EXPECT_STREQ(tg::g_szGameName[tg::kGameTemplate], "Template");
    boot();
    tapNode("play");
    ASSERT_TRUE(waitFor("CPlayLevels"));
    auto* pages = h->find<eng::PageView>("page");
    ASSERT_NE(pages, nullptr);
    // Eleven tiles fill the first page with 8 and leave 3 for the second, where the template's
    // tile must be.
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPage(0)->getChildrenCount(), 8u);
    ASSERT_EQ(pages->getPage(1)->getChildrenCount(), 3u);
    pages->setCurrentPageIndex(1);
    h->step(1);
    // A tile's tag is its game's index, so the search does not depend on its place on the page.
    auto* tile = pages->getPage(1)->getChildByTag<eng::Button>(tg::kGameTemplate);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getTitleText(), "Template");
    EXPECT_TRUE(tile->isEnabled());
    const eng::Vec2 p = tgtest::Harness::centreOf(tile);
    h->tap(p.x, p.y);
    EXPECT_EQ(tg::g_ePlayType, tg::kGameTemplate);
    ASSERT_TRUE(waitFor("CTemplateLevel"));
    auto* level = dynamic_cast<tg::CTemplateLevel*>(layer());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->gameIndex(), tg::kGameTemplate);
    // The move is built from the cell the model reports as lit, so it hits wherever that cell is,
    // and one hit must score exactly one award.
    EXPECT_TRUE(level->playMove("tap " + std::to_string(level->model().lit())));
    EXPECT_EQ(level->score(), tg::TemplateModel::kPointsPerHit);

    // Its how-to card: its text and its demo, rows beside the table.
    tapNode("score/pause");
    h->advance(0.4f);
    tapNode("howto");
    ASSERT_NE(h->find("howto_card"), nullptr);
    auto* line = h->find<eng::Label>("howto_card/line1");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), tg::howToText(tg::kGameTemplate).lines[0]);
    EXPECT_NE(h->find("howto_card/demo/finger"), nullptr);
}

TEST_F(ShellTest, TheEleventhGameHasASoakRowAndALeaderboard) {
    int rows = 0;
    // Each comparison adds 0 or 1, so a missing row and a doubled row both fail the check for 1.
    for (const soak::SoakGame& game : soak::kSoakGames) rows += game.gameIndex == tg::kGameTemplate;
    EXPECT_EQ(rows, 1);
    boot();
    // Drops whatever the boot recorded, so the count below covers the score submission alone.
    h->clearHostCalls();
    tg::AdmobHelper::submitAllScore();
    const auto calls = h->hostCalls();
    ASSERT_EQ(calls.size(), 11u);
    // Submissions follow the table's order, so index 10 comes last.
    EXPECT_EQ(calls.back().args.strings.at(0), tg::g_szRankKey[tg::kGameTemplate]);
}

} // namespace
