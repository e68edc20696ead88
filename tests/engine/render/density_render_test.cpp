// A window of two pixels a design unit draws the 2x art: edges that the magnified 1x art would smear over
// two pixels stay one pixel sharp, and the picture covers the same design rectangle either way.

#include <algorithm>
#include <cstdlib>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace eng;
using rendertest::GLFixture;

namespace {

class DensityRenderTest : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        if (IsSkipped()) return;
        TextureCache::getInstance().removeAll();
        // 120 x 100 pixels showing 60 x 50 units.
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(60, 50, ResolutionPolicy::ShowAll);
    }
    void TearDown() override {
        TextureCache::getInstance().setMaxVariant(TextureCache::kMaxVariant);
        TextureCache::getInstance().removeAll();
        GLFixture::TearDown();
    }

    struct Row {
        int steepest = 0; // the largest brightness step between neighbouring pixels
        int firstInk = -1, lastInk = -1;
    };

    // The PLAY button's rounded left end, its middle row read from left to right across the outline.
    Row drawPlayButton(int maxVariant) {
        TextureCache::getInstance().setMaxVariant(maxVariant);
        Scene* s = stage();
        Sprite* play = Sprite::create("my/btn/play.png");
        play->setAnchorPoint({0, 0.5f});
        play->setPosition(5, 25);
        s->addChild(play);
        EXPECT_EQ(play->getContentSize(), Size(200, 76));
        EXPECT_EQ(play->getTexture()->getPixelsWide(), 200 * maxVariant);
        render(s);
        Row row;
        auto brightness = [](const rendertest::Pixel& p) { return p.r + p.g + p.b; };
        for (int x = 0; x + 1 < w_; ++x) {
            row.steepest =
                std::max(row.steepest, std::abs(brightness(at(x + 1, 50)) - brightness(at(x, 50))));
            if (brightness(at(x, 50)) > 30) {
                if (row.firstInk < 0) row.firstInk = x;
                row.lastInk = x;
            }
        }
        return row;
    }
};

TEST_F(DensityRenderTest, TheOutlineIsSharpWithThe2xArtWhereThe1xArtIsSoft) {
    const Row soft = drawPlayButton(1);
    const Row sharp = drawPlayButton(2);
    ASSERT_GT(soft.steepest, 0) << "nothing drawn: is my/btn/play.png under " << TG_ASSET_ROOT << "?";
    EXPECT_GT(sharp.steepest, soft.steepest * 3 / 2)
        << "soft " << soft.steepest << ", sharp " << sharp.steepest;
    // The same place on the screen: the edge moves by at most a pixel of filtering.
    EXPECT_NEAR(sharp.firstInk, soft.firstInk, 1);
    EXPECT_EQ(sharp.lastInk, soft.lastInk);
}

// Text is set at the window's pixels (the font at twice its size), in the same design rectangle.
TEST_F(DensityRenderTest, LabelsAreRasterisedAtTheWindowsDensity) {
    Scene* s = stage();
    Label* label = Label::createWithTTF("PLAY", "my/font/Helvetica Bold.ttf", 20, Size(50, 24),
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
    if (label->getContentSize().width <= 0) GTEST_SKIP() << "font missing under " << TG_ASSET_ROOT;
    label->setPosition(30, 25);
    s->addChild(label);
    render(s);
    ASSERT_NE(label->getRasterTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(50, 24));
    EXPECT_EQ(label->getRasterTexture()->getPixelsWide(), 100);
    EXPECT_EQ(label->getRasterTexture()->getPixelsHigh(), 48);
}

} // namespace
