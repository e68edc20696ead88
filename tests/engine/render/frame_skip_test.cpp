// Frames whose draw commands equal the last drawn frame's are skipped; anything that changes the picture
// draws. Textures drawn well below their size get mipmaps; pictures from files give back their pixels.

#include <functional>
#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace eng;
using rendertest::GLFixture;

namespace {

struct Still {
    Scene* scene;
    Sprite* sprite;
    Texture2D* texture;
    Label* label;
};

struct ChangeCase {
    const char* name;
    std::function<void(Still&, Renderer&)> change;
    bool draws;
};

const ChangeCase kChanges[] = {
    {"Nothing", [](Still&, Renderer&) {}, false},
    {"Moved", [](Still& s, Renderer&) { s.sprite->setPosition(s.sprite->getPosition() + Vec2(1, 0)); }, true},
    {"Tinted",
     [](Still& s, Renderer&) {
         s.sprite->setColor({255, 0, 0});
     },
     true},
    {"Faded", [](Still& s, Renderer&) { s.sprite->setOpacity(128); }, true},
    {"Hidden", [](Still& s, Renderer&) { s.sprite->setVisible(false); }, true},
    {"NewPixelsSameSize",
     [](Still& s, Renderer&) {
         s.texture->setImage(Image{8, 8, std::vector<uint8_t>(8 * 8 * 4, 90)});
     },
     true},
    {"NewText", [](Still& s, Renderer&) { s.label->setString("B"); }, true},
    {"SameText", [](Still& s, Renderer&) { s.label->setString("A"); }, false},
    {"Invalidated", [](Still&, Renderer& r) { r.invalidate(); }, true},
};

class FrameSkip : public GLFixture, public ::testing::WithParamInterface<ChangeCase> {
protected:
    Still build() {
        Still s;
        s.scene = stage();
        s.texture = solidTexture("skip-test", 0, 200, 0);
        s.sprite = Sprite::createWithTexture(s.texture);
        s.sprite->setPosition(30, 30);
        s.scene->addChild(s.sprite);
        s.label = Label::createWithTTF("A", "my/font/Helvetica Bold.ttf", 20);
        s.label->setPosition(80, 60);
        s.scene->addChild(s.label);
        return s;
    }
};

TEST_P(FrameSkip, OnlyAChangedPictureIsDrawn) {
    renderer_->setSkipUnchangedFrames(true);
    Still s = build();
    render(s.scene);
    EXPECT_TRUE(renderer_->lastFrameDrawn());
    render(s.scene);
    EXPECT_FALSE(renderer_->lastFrameDrawn()) << "a still frame draws nothing";
    GetParam().change(s, *renderer_);
    render(s.scene);
    EXPECT_EQ(renderer_->lastFrameDrawn(), GetParam().draws);
}

INSTANTIATE_TEST_SUITE_P(Changes, FrameSkip, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& i) {
                             return std::string(i.param.name);
                         });

using FrameSkipTest = GLFixture;

TEST_F(FrameSkipTest, ASkippedFrameLeavesTheLastPictureAndTheNextChangeDrawsWhole) {
    renderer_->setSkipUnchangedFrames(true);
    Scene* scene = stage();
    LayerColor* box = LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
    scene->addChild(box);
    render(scene);
    render(scene);
    ASSERT_FALSE(renderer_->lastFrameDrawn());
    EXPECT_EQ(at(10, 10).r, 255) << "the target still holds the picture";
    box->setPosition(60, 0);
    render(scene);
    EXPECT_EQ(at(10, 10).r, 0) << "the old place is cleared";
    EXPECT_EQ(at(70, 10).r, 255);
}

TEST_F(FrameSkipTest, WithoutSkippingEveryFrameDraws) {
    Scene* scene = stage();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 20, 20));
    render(scene);
    render(scene);
    EXPECT_TRUE(renderer_->lastFrameDrawn());
}

TEST_F(FrameSkipTest, AReplacedTextureIsNeverTakenForTheOldOne) {
    Texture2D a("a", Image{2, 2, std::vector<uint8_t>(16, 1)});
    Texture2D b("b", Image{2, 2, std::vector<uint8_t>(16, 1)});
    EXPECT_NE(a.getContentId(), b.getContentId());
    const uint64_t before = a.getContentId();
    a.setImage(Image{2, 2, std::vector<uint8_t>(16, 1)});
    EXPECT_NE(a.getContentId(), before);
    EXPECT_NE(a.getContentId(), b.getContentId());
}

struct ScaleCase {
    const char* name;
    int texturePixels; // a square of this side, drawn into a 30-pixel square
    bool mipmaps;
};

const ScaleCase kScales[] = {
    {"SameSize", 30, false},
    {"SlightlySmaller", 40, false},
    {"HalfSize", 60, true},
    {"QuarterSizeNotAPowerOfTwo", 120, true},
};

class TextureScale : public GLFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TextureScale, DrawnWellBelowItsSizeItGetsMipmapsAndStillShowsItsColour) {
    Scene* scene = stage();
    renderer_->setMipmapsEnabled(true); // off by default on the software rasteriser the tests draw with
    const int side = GetParam().texturePixels;
    Texture2D* t = solidTexture(std::string("scale-") + GetParam().name, 200, 40, 0, side, side);
    Sprite* s = Sprite::createWithTexture(t);
    s->setScale(30.0f / side);
    s->setPosition(40, 40);
    scene->addChild(s);
    render(scene);
    EXPECT_EQ(t->wantsMipmaps(), GetParam().mipmaps);
    EXPECT_NEAR(at(40, 40).r, 200, 2) << "an incomplete mipmapped texture would sample black";
    EXPECT_NEAR(at(40, 40).g, 40, 2);
}

TEST_F(GLFixture, WithMipmapsOffATextureDrawnSmallSamplesItsFullSize) {
    Scene* scene = stage();
    renderer_->setMipmapsEnabled(false);
    Texture2D* t = solidTexture("scale-off", 200, 40, 0, 120, 120);
    Sprite* s = Sprite::createWithTexture(t);
    s->setScale(30.0f / 120);
    s->setPosition(40, 40);
    scene->addChild(s);
    render(scene);
    EXPECT_FALSE(t->wantsMipmaps());
    EXPECT_NEAR(at(40, 40).r, 200, 2);
}

INSTANTIATE_TEST_SUITE_P(Scales, TextureScale, ::testing::ValuesIn(kScales),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(FrameSkipTest, APictureFromAFileGivesItsPixelsBackOnceUploadedAndDecodesThemAgainWhenAsked) {
    TextureCache::getInstance().removeTextureForKey("my/btn/play.png");
    Texture2D* file = TextureCache::getInstance().addImage("my/btn/play.png");
    ASSERT_NE(file, nullptr);
    const Image before = file->getImage();
    Texture2D* memory = solidTexture("kept-in-memory", 1, 2, 3);
    Scene* scene = stage();
    scene->addChild(Sprite::createWithTexture(file));
    scene->addChild(Sprite::createWithTexture(memory));
    render(scene);
    EXPECT_FALSE(file->hasPixels());
    EXPECT_EQ(file->getPixelsWide(), before.width);
    EXPECT_EQ(file->getPixelsHigh(), before.height);
    EXPECT_TRUE(memory->hasPixels()) << "nothing to decode a picture made in memory from";
    EXPECT_EQ(file->getImage().pixels, before.pixels);
}

} // namespace
