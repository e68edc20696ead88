// Frames whose draw commands equal the last drawn frame's are skipped; anything that changes the picture
// draws. Textures drawn well below their size get mipmaps; pictures from files give back their pixels.

#include <GLES2/gl2.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Slider.h"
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

// A frame that redraws only where its commands changed must show exactly what drawing it whole shows.
struct Scenery {
    Scene* scene;
    Sprite *a, *b, *glow;
    ClippingNode* clip;
    Sprite* hole;
    Label* label;
};

struct PartialCase {
    const char* name;
    std::function<void(Scenery&)> change;
    enum { Small, Large, Either } redraw; // under half the frame, or not; reordering may take either
};

const PartialCase kPartials[] = {
    {"MoveApart", [](Scenery& s) { s.a->setPosition(15, 15); }, PartialCase::Small},
    {"MoveOntoAnother", [](Scenery& s) { s.a->setPosition(58, 48); }, PartialCase::Small},
    {"Fade", [](Scenery& s) { s.b->setOpacity(90); }, PartialCase::Small},
    {"Hide", [](Scenery& s) { s.b->setVisible(false); }, PartialCase::Small},
    {"RaiseAbove", [](Scenery& s) { s.a->setGlobalZOrder(2); }, PartialCase::Small},
    {"Reorder", [](Scenery& s) { s.scene->reorderChild(s.b, -1); }, PartialCase::Either},
    {"MoveTheStencil", [](Scenery& s) { s.hole->setPosition(20, 12); }, PartialCase::Small},
    {"MoveInsideTheClip", [](Scenery& s) { s.glow->setPosition(100, 70); }, PartialCase::Small},
    {"NewText", [](Scenery& s) { s.label->setString("Bq"); }, PartialCase::Small},
    {"MoveTheFirstAndTheLast",
     [](Scenery& s) {
         s.a->setPosition(15, 15);
         s.label->setString("C");
     },
     PartialCase::Small},
    {"TintEverything",
     [](Scenery& s) {
         s.scene->setColor({120, 200, 255});
     },
     PartialCase::Large},
};

// Each case runs twice: redrawn into the kept copy of the picture, and in place (the test's framebuffer
// keeps its pixels, as a pbuffer or a scaled window frame does).
class PartialRedraw : public GLFixture, public ::testing::WithParamInterface<std::tuple<PartialCase, bool>> {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        keepsPixels = std::get<1>(GetParam());
    }
    static inline bool keepsPixels = false;
    const PartialCase& partialCase() const { return std::get<0>(GetParam()); }

    Scenery build() {
        Scenery s;
        s.scene = stage();
        s.scene->setCascadeColorEnabled(true);
        s.scene->addChild(LayerColor::create(Color4B(40, 30, 90, 255)));
        s.a = Sprite::createWithTexture(solidTexture("partial-a", 220, 40, 40, 16, 16));
        s.a->setPosition(50, 50);
        s.a->setRotation(20);
        s.a->setOpacity(200);
        s.b = Sprite::createWithTexture(solidTexture("partial-b", 40, 200, 60, 20, 12));
        s.b->setPosition(60, 52);
        s.b->setOpacity(160);
        s.scene->addChild(s.a);
        s.scene->addChild(s.b);
        s.hole = Sprite::createWithTexture(solidTexture("partial-hole", 255, 255, 255, 30, 30));
        s.hole->setPosition(95, 75);
        s.clip = ClippingNode::create(s.hole);
        s.glow = Sprite::createWithTexture(solidTexture("partial-glow", 250, 220, 20, 24, 24));
        s.glow->setPosition(88, 80);
        s.clip->addChild(s.glow);
        s.scene->addChild(s.clip);
        s.label = Label::createWithTTF("A", "my/font/Helvetica Bold.ttf", 18);
        s.label->setPosition(20, 85);
        s.scene->addChild(s.label);
        return s;
    }
};

TEST_P(PartialRedraw, ShowsWhatAWholeRedrawShows) {
    renderer_->setSkipUnchangedFrames(true);
    renderer_->setTargetKeepsPixels([] { return keepsPixels; });
    Scenery s = build();
    render(s.scene);
    EXPECT_EQ(renderer_->getStats().redrawnPixels, uint64_t(kWidth * kHeight)) << "the first frame is whole";
    partialCase().change(s);
    render(s.scene);
    ASSERT_TRUE(renderer_->lastFrameDrawn());
    const uint64_t redrawn = renderer_->getStats().redrawnPixels;
    if (partialCase().redraw != PartialCase::Either) {
        EXPECT_EQ(redrawn < uint64_t(kWidth * kHeight / 2), partialCase().redraw == PartialCase::Small)
            << redrawn << " pixels redrawn";
    }
    const std::vector<uint8_t> partial = pixels_;
    renderer_->invalidate();
    render(s.scene);
    EXPECT_EQ(renderer_->getStats().redrawnPixels, uint64_t(kWidth * kHeight));
    ASSERT_EQ(partial.size(), pixels_.size());
    size_t differing = 0;
    for (size_t i = 0; i < partial.size(); ++i) differing += partial[i] != pixels_[i];
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Changes, PartialRedraw,
                         ::testing::Combine(::testing::ValuesIn(kPartials), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<PartialCase, bool>>& i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "InPlace" : "InACopy");
                         });

TEST_F(FrameSkipTest, ManySmallChangesInARowKeepThePictureExact) {
    // A walk of small moves, each frame partial: errors would pile up in the kept picture. The way of
    // keeping it changes half-way.
    renderer_->setSkipUnchangedFrames(true);
    bool inPlace = false;
    renderer_->setTargetKeepsPixels([&inPlace] { return inPlace; });
    Scene* scene = stage();
    scene->addChild(LayerColor::create(Color4B(10, 80, 40, 255)));
    std::vector<Sprite*> dots;
    for (int i = 0; i < 6; ++i) {
        Sprite* d = Sprite::createWithTexture(
            solidTexture("walk-" + std::to_string(i), uint8_t(40 * i), 90, uint8_t(250 - 40 * i), 9, 9));
        d->setPosition(float(10 + 18 * i), float(20 + 10 * i));
        d->setOpacity(uint8_t(120 + 20 * i));
        scene->addChild(d);
        dots.push_back(d);
    }
    render(scene);
    for (int step = 0; step < 40; ++step) {
        Sprite* d = dots[size_t(step % 6)];
        d->setPosition(d->getPosition() + Vec2(float((step * 7) % 5) - 2, float((step * 3) % 7) - 3));
        d->setRotation(float(step * 11));
        inPlace = step >= 20;
        render(scene);
    }
    const std::vector<uint8_t> walked = pixels_;
    renderer_->invalidate();
    render(scene);
    EXPECT_EQ(walked, pixels_);
}

// Many small things moving all over the frame (marbles, balls) redraw as a set of small rectangles, not
// one box over the frame, and still show what a whole redraw shows; also in a frame drawn scaled into
// part of the target, as a window of another size than its frame draws it.
struct SpreadCase {
    const char* name;
    bool inPlace;
    bool scaled;
};

const SpreadCase kSpreads[] = {
    {"InPlace", true, false},
    {"InACopy", false, false},
    {"ScaledInPlace", true, true},
    {"ScaledInACopy", false, true},
};

class SpreadRedraw : public GLFixture, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(SpreadRedraw, ManySmallMovingThingsRedrawOnlyAroundThem) {
    const SpreadCase& c = GetParam();
    renderer_->setSkipUnchangedFrames(true);
    renderer_->setTargetKeepsPixels([inPlace = c.inPlace] { return inPlace; });
    renderer_->setDamageCost({64, 32}); // the passes a frame this small is worth
    if (c.scaled) renderer_->setFrameViewport(20, 10, 84, 70);
    Scene* scene = stage();
    scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)));
    std::vector<Sprite*> balls;
    for (int i = 0; i < 20; ++i) {
        Sprite* b = Sprite::createWithTexture(
            solidTexture("ball-" + std::to_string(i), uint8_t(200 - 8 * i), uint8_t(40 + 9 * i), 120, 5, 5));
        b->setPosition(float(8 + (i % 5) * 25), float(10 + (i / 5) * 24));
        b->setRotation(float(i * 17));
        b->setOpacity(uint8_t(150 + 5 * i));
        scene->addChild(b);
        balls.push_back(b);
    }
    render(scene);
    for (int step = 0; step < 6; ++step) {
        for (Sprite* b : balls) b->setPosition(b->getPosition() + Vec2(1.3f, float(step % 3) - 0.6f));
        render(scene);
        ASSERT_TRUE(renderer_->lastFrameDrawn());
        const uint64_t whole = uint64_t(renderer_->getTargetWidth()) * uint64_t(renderer_->getTargetHeight());
        EXPECT_LT(renderer_->getStats().redrawnPixels, whole / 2) << "step " << step;
        EXPECT_GT(renderer_->getStats().damageRects, 4u) << "step " << step;
    }
    const std::vector<uint8_t> moved = pixels_;
    renderer_->invalidate();
    render(scene);
    EXPECT_EQ(renderer_->getStats().damageRects, 0u);
    ASSERT_EQ(moved.size(), pixels_.size());
    EXPECT_EQ(moved, pixels_);
    if (c.scaled) {
        EXPECT_EQ(w_, 84);
        EXPECT_EQ(h_, 70);
        uint8_t bar[4] = {1, 1, 1, 1};
        glReadPixels(5, 50, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bar);
        EXPECT_EQ(bar[0] + bar[1] + bar[2], 0) << "the bars beside the frame are black";
    }
    renderer_->setFrameViewport(0, 0, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, SpreadRedraw, ::testing::ValuesIn(kSpreads),
                         [](const ::testing::TestParamInfo<SpreadCase>& i) {
                             return std::string(i.param.name);
                         });

// What a swap may present as the frame's only change: in the framebuffer's pixels, where the frame viewport
// sits, and nothing when the frame went through the kept copy (the whole window changes then).
TEST_P(SpreadRedraw, TwoFarApartMovingSpritesAreTwoRectanglesOfTheFramebuffer) {
    const SpreadCase& c = GetParam();
    renderer_->setSkipUnchangedFrames(true);
    renderer_->setTargetKeepsPixels([inPlace = c.inPlace] { return inPlace; });
    renderer_->setDamageCost({64, 32}); // the passes a frame this small is worth
    const int vx = c.scaled ? 20 : 0, vy = c.scaled ? 10 : 0;
    const float scale = c.scaled ? 0.7f : 1;
    if (c.scaled) renderer_->setFrameViewport(vx, vy, 84, 70);
    Scene* scene = stage();
    scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)));
    Sprite* left = Sprite::createWithTexture(solidTexture("far-left", 200, 40, 40, 6, 6));
    Sprite* right = Sprite::createWithTexture(solidTexture("far-right", 40, 200, 40, 6, 6));
    left->setPosition(15, 20);
    right->setPosition(100, 80);
    scene->addChild(left);
    scene->addChild(right);
    render(scene);
    left->setPosition(16, 20);
    right->setPosition(100, 81);
    render(scene);
    ASSERT_TRUE(renderer_->lastFrameDrawn());
    const std::vector<DamageRect>& damage = renderer_->lastFrameDamage();
    if (!c.inPlace) {
        EXPECT_TRUE(damage.empty()) << "shown through the copy: anywhere";
    } else {
        ASSERT_EQ(damage.size(), 2u);
        EXPECT_FALSE(damage[0].overlaps(damage[1]));
        for (Sprite* s : {left, right}) {
            const int px = vx + int(s->getPositionX() * scale), py = vy + int(s->getPositionY() * scale);
            const int holding = int(std::count_if(damage.begin(), damage.end(), [&](const DamageRect& r) {
                return r.x0 <= px && px < r.x1 && r.y0 <= py && py < r.y1;
            }));
            EXPECT_EQ(holding, 1) << "at " << px << ", " << py;
        }
    }
    render(scene);
    EXPECT_FALSE(renderer_->lastFrameDrawn());
    renderer_->setFrameViewport(0, 0, 0, 0);
}

TEST_F(FrameSkipTest, ABarFillingBelowAPixelAFrameDrawsOnlyWhenAPixelChanges) {
    // The time bar fills 0.04 of a pixel a frame: its picture changes every 25 frames, not every frame.
    renderer_->setSkipUnchangedFrames(true);
    Scene* scene = stage();
    Slider* bar = Slider::create();
    bar->loadBarTexture("my/btn/JinDu.png");
    bar->loadProgressBarTexture("my/btn/JinDu.png");
    bar->setPosition(60, 50);
    scene->addChild(bar);
    const float pixels = bar->getContentSize().width;
    ASSERT_GT(pixels, 10);
    render(scene);
    int drawn = 0;
    for (int frame = 0; frame < 100; ++frame) {
        bar->setPercent(bar->getPercent() + 0.04f * 100 / pixels);
        render(scene);
        drawn += renderer_->lastFrameDrawn();
    }
    EXPECT_NEAR(bar->getPercent(), 4 * 100 / pixels, 1e-3) << "the percent itself stays exact";
    EXPECT_GE(drawn, 3);
    EXPECT_LE(drawn, 5);
}

TEST_F(FrameSkipTest, ANewScreenFreesWhatItDoesNotDrawAndItDrawsAgainWhenShownLater) {
    // Memory follows the screen shown: once the next screen has drawn, the GPU copy of a picture only the
    // last one drew goes; shown again, the picture is decoded and uploaded again, and looks the same.
    renderer_->setSkipUnchangedFrames(true);
    TextureCache::getInstance().removeTextureForKey("my/btn/play.png");
    Texture2D* play = TextureCache::getInstance().addImage("my/btn/play.png");
    Texture2D* kept = solidTexture("on-both-screens", 10, 120, 200, 20, 20);
    ASSERT_NE(play, nullptr);
    auto screen = [&](bool withPlay) {
        Scene* s = Scene::create();
        Sprite* k = Sprite::createWithTexture(kept);
        k->setPosition(100, 80);
        s->addChild(k);
        if (withPlay) {
            Sprite* p = Sprite::createWithTexture(play);
            p->setPosition(50, 40);
            s->addChild(p);
        }
        Director::getInstance()->replaceScene(s);
        Director::getInstance()->step(1.0f / 60);
        return s;
    };
    Scene* first = screen(true);
    render(first);
    const std::vector<uint8_t> before = pixels_;
    ASSERT_NE(play->gpu, nullptr);
    Scene* second = screen(false);
    render(second);
    render(second);
    EXPECT_EQ(play->gpu, nullptr) << "the new screen did not draw it";
    EXPECT_NE(kept->gpu, nullptr) << "the new screen draws it";
    Scene* again = screen(true);
    render(again);
    EXPECT_EQ(pixels_, before);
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
