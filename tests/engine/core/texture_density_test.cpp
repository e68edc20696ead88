// Pictures in several densities: which one the cache loads for a window, what it falls back to, and that
// the size every layout sees is the 1x size whichever is loaded.

#include "engine/core/Texture.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/GLView.h"
#include "engine/core/Image.h"
#include "tests/support/ParamName.h"

namespace {

using coretest::LogCapture;
using coretest::TempDir;
using eng::TextureCache;

// One row of the selection table: the window's density, the highest density allowed, and the
// density the cache should pick.
struct VariantCase {
    float pixelsPerUnit;
    int maxVariant, expected;
};
// googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// VariantCase; without it a failing row would be printed as raw bytes.
void PrintTo(const VariantCase& c, std::ostream* os) {
    *os << c.pixelsPerUnit << " pixels a unit, at most " << c.maxVariant << "x";
}

class ChooseVariantTest : public ::testing::TestWithParam<VariantCase> {};

// A slight magnification is tolerated: 1.05 pixels a unit still takes 1x, while 1.5 already asks
// for 2x and 2.6 for 3x. The answer never leaves the range from 1 to maxVariant, so 0 gives 1, 4
// with a limit of 3 gives 3, and 2.6 with a limit of 2 gives 2.
TEST_P(ChooseVariantTest, TheSmallestVariantThatIsNotVisiblyMagnified) {
    const VariantCase& c = GetParam();
    EXPECT_EQ(TextureCache::chooseVariant(c.pixelsPerUnit, c.maxVariant), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, ChooseVariantTest,
    ::testing::Values(VariantCase{1, 3, 1}, VariantCase{1.05f, 3, 1}, VariantCase{1.5f, 3, 2},
                      VariantCase{2, 3, 2}, VariantCase{2.6f, 3, 3}, VariantCase{3, 3, 3},
                      VariantCase{4, 3, 3}, VariantCase{0.5f, 3, 1}, VariantCase{0, 3, 1},
                      VariantCase{3, 1, 1}, VariantCase{2.6f, 2, 2}),
    [](const auto& info) {
        // The limit has to be part of the name, since test names must be unique and both 3 and 2.6
        // occur with two different limits.
        return tgtest::numberName(info.param.pixelsPerUnit) + "_max" + std::to_string(info.param.maxVariant);
    });

TEST(VariantNameTest, TheDensityGoesBeforeTheExtension) {
    EXPECT_EQ(TextureCache::variantName("my/btn/play.png", 1), "my/btn/play.png");
    EXPECT_EQ(TextureCache::variantName("my/btn/play.png", 2), "my/btn/play@2x.png");
    EXPECT_EQ(TextureCache::variantName("my/bg.d/ti_shi_k.jpg", 3), "my/bg.d/ti_shi_k@3x.jpg");
    EXPECT_EQ(TextureCache::variantName("my/bg.d/noext", 3), "my/bg.d/noext@3x");
}

// A window of a given density over the shared director, and a clean cache; both restored afterwards.
class DensityFixture : public ::testing::Test {
protected:
    // The cache outlives each test and knows pictures by name, so it is emptied here; otherwise a
    // "pic.png" from an earlier test could answer for the one in this test's directory.
    void SetUp() override {
        eng::FileUtils::getInstance().setAssetRoot(dir_.path());
        TextureCache::getInstance().removeAll();
    }
    void TearDown() override {
        // Emptying the cache comes first because setMaxVariant reloads the textures that are still
        // held, and these are no longer needed.
        TextureCache::getInstance().removeAll();
        TextureCache::getInstance().setMaxVariant(TextureCache::kMaxVariant);
        eng::Director::getInstance()->setOpenGLView(nullptr);
    }

    // The window keeps the 450 x 800 shape of the design, so ShowAll scales both axes by exactly
    // pixelsPerUnit: 1.5 gives a window of 675 x 1200. The design size is set before the director
    // takes ownership of the view.
    static void windowAt(float pixelsPerUnit) {
        auto view =
            std::make_unique<eng::GLView>("test", eng::Size(450 * pixelsPerUnit, 800 * pixelsPerUnit));
        view->setDesignResolutionSize(450, 800, eng::ResolutionPolicy::ShowAll);
        eng::Director::getInstance()->setOpenGLView(std::move(view));
    }

    // A picture of w x h whose every pixel has the grey `shade`, so the test can tell the files apart.
    void picture(const std::string& name, int w, int h, uint8_t shade) const {
        std::vector<uint8_t> rgba;
        for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {shade, shade, shade, 255});
        // ASSERT_TRUE needs a function returning void and leaves only this helper, not the test
        // that called it.
        ASSERT_TRUE(eng::writePng(dir_.file(name), w, h, rgba));
    }

    // Reads the red byte of the first pixel, which is enough because picture() fills the whole
    // image with one grey.
    static int shadeOf(const eng::Texture2D* t) { return t->getImage().pixels.at(0); }

    TempDir dir_;
};

TEST_F(DensityFixture, AMissingVariantFallsBackToTheNextLowerOne) {
    picture("pic.png", 10, 4, 10);
    picture("pic@2x.png", 20, 8, 20);
    picture("solo.png", 6, 6, 60);
    LogCapture log;
    struct Step {
        float window;
        int pixelsWide, shade, soloWide;
    };
    // Up and down again: the same textures follow the window, each time at its 1x content size.
    const Step steps[] = {{1, 10, 10, 6}, {3, 20, 20, 6}, {2, 20, 20, 6}, {1.5f, 20, 20, 6}, {1, 10, 10, 6}};
    auto& cache = TextureCache::getInstance();
    const eng::Texture2D* first = nullptr;
    for (const Step& s : steps) {
        // The window must change before addImage, which is the call expected to bring a cached
        // texture to the new density.
        windowAt(s.window);
        const eng::Texture2D* pic = cache.addImage("pic.png");
        const eng::Texture2D* solo = cache.addImage("solo.png");
        ASSERT_TRUE(pic && solo) << s.window;
        if (!first) first = pic;
        EXPECT_EQ(pic, first) << "reloaded in place, so sprites keep their texture";
        EXPECT_EQ(pic->getPixelsWide(), s.pixelsWide) << s.window;
        EXPECT_EQ(shadeOf(pic), s.shade) << s.window;
        EXPECT_EQ(pic->getContentSize(), eng::Size(10, 4)) << s.window;
        EXPECT_EQ(solo->getPixelsWide(), s.soloWide) << s.window;
        EXPECT_EQ(solo->getContentSize(), eng::Size(6, 6)) << s.window;
    }
    // The message is built only when the expectation fails, so lines()[0] is not reached with an
    // empty log.
    EXPECT_TRUE(log.lines().empty()) << "a variant that is not there is no error: " << log.lines()[0].message;
}

// The web page brings in one density only, the one of the window it started in; after a turn to a
// window of less density the pictures still come, from the denser files, at their 1x size.
TEST_F(DensityFixture, OnlyADenserVariantThereStandsIn) {
    picture("only3@3x.png", 30, 12, 30);
    picture("only2@2x.png", 20, 8, 20);
    picture("only2@3x.png", 30, 12, 31);
    LogCapture log;
    auto& cache = TextureCache::getInstance();
    windowAt(1);
    const eng::Texture2D* three = cache.addImage("only3.png");
    const eng::Texture2D* two = cache.addImage("only2.png");
    ASSERT_TRUE(three && two);
    EXPECT_EQ(three->getPixelsWide(), 30);
    EXPECT_EQ(three->getContentSize(), eng::Size(10, 4));
    EXPECT_EQ(shadeOf(two), 20) << "the nearest denser variant, not the densest";
    EXPECT_EQ(two->getContentSize(), eng::Size(10, 4));
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].message;
    EXPECT_EQ(cache.addImage("none.png"), nullptr);
}

// For a 10 x 4 picture the 2x file should be 20 x 8, so 21 x 9 is a misfit. It is reported but
// still used, as shade 20 shows, while the unreadable 3x file is reported and passed over. The log
// order follows the search from 3x downwards.
TEST_F(DensityFixture, ABrokenOrMisfitVariantIsNamedAndTheLayoutKeepsThe1xSize) {
    picture("pic.png", 10, 4, 10);
    picture("pic@2x.png", 21, 9, 20); // rounded wrongly by some tool
    coretest::writeBytes(dir_.file("pic@3x.png"), "not a picture");
    LogCapture log;
    windowAt(3);
    const eng::Texture2D* pic = TextureCache::getInstance().addImage("pic.png");
    ASSERT_TRUE(pic);
    EXPECT_EQ(shadeOf(pic), 20);
    EXPECT_EQ(pic->getContentSize(), eng::Size(10, 4));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].message.find("pic@3x.png"), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[1].message.find("pic@2x.png"), std::string::npos) << lines[1].message;
}

TEST_F(DensityFixture, TheMaxVariantHoldsTheArtAt1x) {
    picture("pic.png", 10, 4, 10);
    picture("pic@2x.png", 20, 8, 20);
    windowAt(2);
    auto& cache = TextureCache::getInstance();
    const eng::Texture2D* pic = cache.addImage("pic.png");
    EXPECT_EQ(shadeOf(pic), 20);
    // The limit acts at once on textures already loaded: `pic` is not requested again, yet its
    // pixels change. With one picture in the cache the byte count is that picture's alone, 160 at
    // 1x and 640 at 2x.
    cache.setMaxVariant(1);
    EXPECT_EQ(shadeOf(pic), 10);
    EXPECT_EQ(cache.getPixelBytes(), 10u * 4 * 4);
    // A limit of 3 only permits 3x; the window still has density 2, so the 2x file comes back.
    cache.setMaxVariant(3);
    EXPECT_EQ(shadeOf(pic), 20);
    EXPECT_EQ(cache.getPixelBytes(), 20u * 8 * 4);
}

TEST_F(DensityFixture, DensePixelsMadeInMemoryKeepTheirDesignSize) {
    eng::Image img{30, 12, std::vector<uint8_t>(30 * 12 * 4, 255)};
    // The last argument is the density of the pixels handed over, so 30 x 12 pixels at 3 become 10
    // x 4 units.
    const eng::Texture2D* t = TextureCache::getInstance().addImage("atlas", std::move(img), 3);
    EXPECT_EQ(t->getContentSize(), eng::Size(10, 4));
    EXPECT_FLOAT_EQ(t->getPixelsPerUnit(), 3);
}

// The built pictures through the cache: at every density the same size in design units, and pixels of
// that density where the picture has them (the large backgrounds have only their one size).
TEST_F(DensityFixture, BuiltPicturesKeepTheirSizeAtEveryDensity) {
    // Replaces the temporary root from SetUp and must come before the first addImage, as the paths
    // below exist only among the built assets.
    eng::FileUtils::getInstance().setAssetRoot(TG_ASSET_ROOT);
    struct Case {
        const char* path;
        float w, h;
        bool dense;
    };
    const Case cases[] = {{"my/btn/play.png", 200, 76, true},
                          {"my/btn/ti_shi_k.jpg", 450, 180, true},
                          {"my/bubble/1/3.png", 56, 56, true},
                          {"my/bg/path.png", 450, 616, true},
                          {"my/bg/bg.jpg", 900, 1600, false}};
    // The cache is not emptied between rounds, so from density 2 on every picture is one already
    // loaded for the previous density.
    for (int density = 1; density <= 3; ++density) {
        windowAt(float(density));
        for (const Case& c : cases) {
            const eng::Texture2D* t = TextureCache::getInstance().addImage(c.path);
            ASSERT_TRUE(t) << c.path;
            EXPECT_EQ(t->getContentSize(), eng::Size(c.w, c.h)) << c.path << " at " << density;
            // play.png at density 3 must be 600 x 228 pixels, while bg.jpg stays at 900 x 1600 in
            // each round.
            const int expected = c.dense ? density : 1;
            EXPECT_EQ(t->getPixelsWide(), int(c.w) * expected) << c.path << " at " << density;
            EXPECT_EQ(t->getPixelsHigh(), int(c.h) * expected) << c.path << " at " << density;
        }
    }
}

} // namespace
