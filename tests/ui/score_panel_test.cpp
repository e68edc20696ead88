// The score text as drawn: at every density its pixels stand inside the panel's dark inset, clear of the
// inset's border, for the centred style and the left-aligned one, short scores and long.

#include "tests/ui/ShellFixture.h"

#include <cmath>
#include <string>

#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "tests/games/SoakTable.h"
#include "ui/CLevelFrame.h"

namespace {

using namespace shelltest;

constexpr float kBorderClearance = 2.5f; // units between the ink and the inset's edge (its stroke included)

struct PanelCase {
    const char* name;
    int game;
    std::string text;
};

class ScorePanelPixels : public ShellTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ScorePanelPixels, TheDigitsStandInsideTheInsetAtEveryDensity) {
    const PanelCase& c = GetParam();
    boot();
    for (const soak::SoakGame& g : soak::kSoakGames)
        if (g.gameIndex == c.game) {
            tg::g_ePlayType = g.gameIndex;
            eng::Director::getInstance()->replaceScene(g.createScene());
        }
    h->step(2);
    auto* text = h->find<eng::Label>("score/sub_score");
    ASSERT_NE(text, nullptr);
    const eng::Size area = text->getContentSize();
    const float bottom = text->getPositionY() - text->getAnchorPoint().y * area.height; // in the panel
    for (float scale : {1.0f, 1.5f, 2.0f, 3.0f}) {
        // The very pixels the label draws at this density, laid over its area.
        const eng::Image img = eng::rasterizeText({text->getFontFile(), text->getFontSize()}, c.text, area,
                                                  text->getHorizontalAlignment(),
                                                  text->getVerticalAlignment(), scale, text->getTextRaise());
        ASSERT_GT(img.height, 0);
        int top = img.height, low = -1;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.pixels[(static_cast<size_t>(y) * img.width + x) * 4 + 3] > 32) {
                    top = std::min(top, y);
                    low = std::max(low, y);
                }
        ASSERT_GE(low, 0) << "no ink at " << scale;
        const float unitsPerRow = area.height / img.height;
        const float inkTop = bottom + (img.height - top) * unitsPerRow;
        const float inkBottom = bottom + (img.height - 1 - low) * unitsPerRow;
        EXPECT_GE(inkBottom, tg::CLevelFrame::kScoreInsetBottom + kBorderClearance) << "at " << scale;
        EXPECT_LE(inkTop, tg::CLevelFrame::kScoreInsetTop - kBorderClearance) << "at " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(All, ScorePanelPixels,
                         ::testing::Values(PanelCase{"Match", tg::kGameMatch, "0 / 0"},
                                           PanelCase{"Bubble", tg::kGameBubble, "12345 / 67890"},
                                           PanelCase{"BilliardTime", tg::kGameBilliard, "0 / 99999"},
                                           PanelCase{"TetrisLeftAligned", tg::kGameTetris, "8 / 1234"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
