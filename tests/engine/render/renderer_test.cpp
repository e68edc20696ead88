/*
 * Draws small scenes through the real renderer and checks the resulting pixels, and in a few tests
 * the draw call count or a texture's revision. A typical test hangs nodes under the scene from
 * stage(), passes it to render() and samples the picture with at(), whose coordinates run the same
 * way as node positions, so the expected colours follow from the rectangles placed in the test.
 * Two tests leave that path: the grey shader test reads back a render texture of its own, and the
 * render texture test composes by hand and must refill the fixture's pixels_ before at() shows the
 * result.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/GLProgram.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionScene.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace eng;
using rendertest::GLFixture;
using rendertest::Pixel;

namespace {

// Alpha is not compared, so clear black and opaque black count as equal. The tolerance is
// inclusive per channel: with the default 3, an expected 128 accepts 125 to 131.
bool isColor(const Pixel& p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// The position is the corner with the smallest coordinates, in the parent's space: x 20 with width
// 40 covers columns 20 to 59.
LayerColor* colorRect(const Color4B& c, float x, float y, float w, float h) {
    LayerColor* l = LayerColor::create(c, w, h);
    l->setPosition(x, y);
    return l;
}

} // namespace

using RendererTest = GLFixture;

TEST_F(RendererTest, ColourLayerCoversExactlyItsRectangle) {
    Scene* s = stage();
    s->addChild(colorRect({255, 0, 0, 255}, 20, 10, 40, 30));
    render(s);
    // Tolerance 0 over the whole picture catches an edge that is off by one pixel or blended.
    // ASSERT ends the test at the first wrong pixel, so a failure prints one line and not
    // thousands.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The far edges are exclusive: 20 + 40 = 60, so column 60 already belongs to the
            // background.
            bool inside = x >= 20 && x < 60 && y >= 10 && y < 40;
            Pixel p = at(x, y);
            ASSERT_TRUE(inside ? isColor(p, 255, 0, 0, 0) : isColor(p, 0, 0, 0, 0))
                << x << "," << y << " " << p;
        }
}

TEST_F(RendererTest, OpacityCascadesAndBlendsPremultiplied) {
    Scene* s = stage();
    LayerColor* parent = colorRect({255, 255, 255, 128}, 0, 0, 60, 100);
    parent->setCascadeOpacityEnabled(true);
    // The child's own alpha is 255, so a half-bright result at x 90 can only come from the
    // parent's opacity. The two rectangles meet at x 60 without overlapping, so neither sample is
    // blended twice.
    parent->addChild(colorRect({255, 255, 255, 255}, 60, 0, 60, 100)); // right half, inherits 128
    s->addChild(parent);
    render(s);
    // White at opacity 128 over black gives 255 * 128 / 255 = 128. Applying the alpha twice would
    // give about 64.
    EXPECT_TRUE(isColor(at(30, 50), 128, 128, 128, 2)) << at(30, 50);
    EXPECT_TRUE(isColor(at(90, 50), 128, 128, 128, 2)) << at(90, 50);
}

TEST_F(RendererTest, SubRectangleAndFlipsPickTheRightTexels) {
    // Left half red, right half green.
    Image img{4, 2, {}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            img.pixels.insert(img.pixels.end(), {uint8_t(x < 2 ? 255 : 0), uint8_t(x < 2 ? 0 : 255), 0, 255});
    // The image is moved into the cache, so img must not be read after this line.
    Texture2D* tex = TextureCache::getInstance().addImage("test-halves", std::move(img));
    Scene* s = stage();
    // Only texels 2 and 3 of each row, the green half, are used. At scale 10 the sprite is 20 wide
    // and centred on x 20, so it spans 10 to 30.
    Sprite* right = Sprite::createWithTexture(tex, Rect(2, 0, 2, 2));
    right->setScale(10);
    right->setPosition(20, 50);
    // The whole picture, 40 wide at this scale, spans x 60 to 100. Mirrored, green fills 60 to 80
    // and red 80 to 100, which is why 65 and 95 are sampled.
    Sprite* flipped = Sprite::createWithTexture(tex);
    flipped->setScale(10);
    flipped->setFlippedX(true);
    flipped->setPosition(80, 50);
    s->addChild(right);
    s->addChild(flipped);
    render(s);
    EXPECT_TRUE(isColor(at(20, 50), 0, 255, 0)) << at(20, 50);
    EXPECT_TRUE(isColor(at(65, 50), 0, 255, 0)) << at(65, 50);
    EXPECT_TRUE(isColor(at(95, 50), 255, 0, 0)) << at(95, 50);
}

TEST_F(RendererTest, GlobalZOrderBeatsTreeOrder) {
    Scene* s = stage();
    LayerColor* first = colorRect({255, 0, 0, 255}, 20, 20, 50, 50);
    first->setGlobalZOrder(1);
    s->addChild(first);
    // Added last, so tree order alone would put green on top where both cover 40 to 69. The sample
    // at (80, 80) lies in green only and shows that it was drawn at all.
    s->addChild(colorRect({0, 255, 0, 255}, 40, 40, 50, 50));
    render(s);
    EXPECT_TRUE(isColor(at(50, 50), 255, 0, 0)) << at(50, 50); // overlap: red, drawn last
    EXPECT_TRUE(isColor(at(80, 80), 0, 255, 0)) << at(80, 80);
}

TEST_F(RendererTest, NegativeLocalZDrawsBeforeItsParent) {
    Scene* s = stage();
    LayerColor* parent = colorRect({255, 0, 0, 255}, 20, 20, 50, 50);
    // This child covers exactly the parent's rectangle, so green would show at (30, 30) if it were
    // drawn after the parent.
    parent->addChild(colorRect({0, 255, 0, 255}, 0, 0, 50, 50), -1);
    // Offsets add up: 20 + 25 = 45, so blue spans 45 to 95 and (60, 60) tests it on top of the
    // parent.
    parent->addChild(colorRect({0, 0, 255, 255}, 25, 25, 50, 50), 1);
    s->addChild(parent);
    render(s);
    EXPECT_TRUE(isColor(at(30, 30), 255, 0, 0)) << at(30, 30);
    EXPECT_TRUE(isColor(at(60, 60), 0, 0, 255)) << at(60, 60);
}

// insideDrawn is the expected result for pixels within the stencil rectangle; pixels outside must
// show the opposite.
struct ClipCase {
    const char* name;
    bool inverted;
    bool insideDrawn;
};

class ClipTest : public GLFixture, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, SpriteDrawsOnlyWhereTheStencilAllows) {
    Scene* s = stage();
    // The stencil is half-clear, yet its whole rectangle, x 30 to 69 and y 20 to 69, must count,
    // as this test sets no alpha threshold.
    ClippingNode* clip = ClippingNode::create(colorRect({0, 0, 0, 128}, 30, 20, 40, 50));
    clip->setInverted(GetParam().inverted);
    Sprite* sprite = Sprite::createWithTexture(solidTexture("white", 255, 255, 255, 120, 100));
    sprite->setPosition(60, 50);
    clip->addChild(sprite);
    s->addChild(clip);
    render(s);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            bool inside = x >= 30 && x < 70 && y >= 20 && y < 70;
            bool drawn = at(x, y).r > 128;
            // For the inverted case insideDrawn is false, so a pixel outside gives false == false
            // and must be drawn. Mismatches are counted, so one number tells how far off the clip
            // is.
            if (drawn != (inside == GetParam().insideDrawn)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

// The generator's return value becomes part of the test name, so each case name must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Stencil, ClipTest,
                         ::testing::Values(ClipCase{"normal", false, true},
                                           ClipCase{"inverted", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, NestedClippingKeepsTheIntersection) {
    Scene* s = stage();
    ClippingNode* outer = ClippingNode::create(colorRect({0, 0, 0, 255}, 0, 0, 60, 100));
    // The outer stencil spans x 0 to 60 and the inner one 40 to 120, which leaves 40 to 60 for the
    // white layer. The samples at 30, 50 and 70 hit the outer only, both, and the inner only.
    ClippingNode* inner = ClippingNode::create(colorRect({0, 0, 0, 255}, 40, 0, 80, 100));
    inner->addChild(colorRect({255, 255, 255, 255}, 0, 0, 120, 100));
    outer->addChild(inner);
    // A sibling after the inner clip is clipped by the outer one only.
    outer->addChild(colorRect({0, 0, 255, 255}, 0, 0, 20, 10));
    s->addChild(outer);
    s->addChild(colorRect({0, 255, 0, 255}, 100, 90, 20, 10)); // outside every clip
    render(s);
    EXPECT_TRUE(isColor(at(30, 50), 0, 0, 0)) << at(30, 50);
    EXPECT_TRUE(isColor(at(50, 50), 255, 255, 255)) << at(50, 50);
    EXPECT_TRUE(isColor(at(70, 50), 0, 0, 0)) << at(70, 50);
    // This point lies outside the inner stencil, so the blue layer would vanish here if the inner
    // clip were still active after its subtree.
    EXPECT_TRUE(isColor(at(10, 5), 0, 0, 255)) << at(10, 5);
    EXPECT_TRUE(isColor(at(110, 95), 0, 255, 0)) << at(110, 95);
}

TEST_F(RendererTest, GlobalZOrderInsideAClipStaysClipped) {
    Scene* s = stage();
    ClippingNode* clip = ClippingNode::create(colorRect({0, 0, 0, 255}, 0, 0, 60, 100));
    LayerColor* tile = colorRect({255, 255, 255, 255}, 0, 0, 120, 100);
    // The global order takes the tile out of plain tree order, but it must still be drawn under
    // its ancestor's clip. The tile itself covers x 90, so black there can only be the work of the
    // stencil.
    tile->setGlobalZOrder(2);
    clip->addChild(tile);
    s->addChild(clip);
    render(s);
    EXPECT_TRUE(isColor(at(30, 50), 255, 255, 255)) << at(30, 50);
    EXPECT_TRUE(isColor(at(90, 50), 0, 0, 0)) << at(90, 50);
}

TEST_F(RendererTest, AlphaThresholdClipsToOpaqueStencilPixels) {
    // Stencil picture: left half opaque, right half clear.
    Image img{4, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t a = x < 2 ? 255 : 0;
            img.pixels.insert(img.pixels.end(), {a, a, a, a});
        }
    Sprite* stencil =
        Sprite::createWithTexture(TextureCache::getInstance().addImage("test-stencil", std::move(img)));
    stencil->setScale(25);
    // At scale 25 the picture spans x 10 to 110, with the opaque half ending at 60. Both samples
    // are within the sprite, so only alpha tells them apart. They also lie beyond the centres of
    // the two middle texel columns, 47.5 and 72.5, so smoothing between those columns does not
    // touch them.
    stencil->setPosition(60, 50);
    Scene* s = stage();
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(colorRect({255, 255, 255, 255}, 0, 0, 120, 100));
    s->addChild(clip);
    render(s);
    EXPECT_TRUE(isColor(at(45, 50), 255, 255, 255)) << at(45, 50);
    EXPECT_TRUE(isColor(at(75, 50), 0, 0, 0)) << at(75, 50);
}

TEST_F(RendererTest, GreyProgramTurnsRedGreyAndKeepsAlpha) {
    Image img{4, 4, {}};
    for (int i = 0; i < 16; ++i) img.pixels.insert(img.pixels.end(), {128, 0, 0, 128}); // half-clear red
    Sprite* sprite =
        Sprite::createWithTexture(TextureCache::getInstance().addImage("test-red", std::move(img)));
    sprite->setScale(20);
    sprite->setPosition(60, 50);
    auto grey = GLProgram::createWithFilenames("my/shader/gray.vsh", "my/shader/gray.fsh");
    // GL applies attribute bindings when a program is linked, so these calls have to precede
    // link(). Uniform locations exist only after linking, so updateUniforms() follows it.
    grey->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
    grey->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR);
    grey->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD);
    ASSERT_TRUE(grey->link()) << "grey shader files missing under " << TG_ASSET_ROOT;
    grey->updateUniforms();
    sprite->setGLProgram(grey);
    Scene* s = stage();
    s->addChild(sprite);
    RenderTexture rt(kWidth, kHeight);
    ASSERT_TRUE(rt.isValid());
    renderer_->renderToTexture(s, rt);
    int w = 0, h = 0;
    auto px = renderer_->readPixels(rt, &w, &h);
    ASSERT_EQ(w, kWidth);
    // Four bytes per pixel, row by row: in a picture of 120 by 100 the centre is pixel 50 * 120 +
    // 60 = 6060, at byte 24240.
    const uint8_t* p = &px[(size_t(h / 2) * w + w / 2) * 4];
    EXPECT_NEAR(p[0], p[1], 2);
    EXPECT_NEAR(p[1], p[2], 2);
    EXPECT_GT(p[0], 60); // luminance of red (about 76), not black
    EXPECT_NEAR(p[3], 128, 2);
}

// A zero area leaves the label at the size of its text; the other case centres the text inside a
// larger box. Both must put the ink in the same place.
struct LabelCase {
    const char* name;
    Size area;
};

class LabelTest : public GLFixture, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelTest, CentredLabelIsCentred) {
    Scene* s = stage();
    Label* label = Label::createWithTTF("HOH", "my/font/Helvetica Bold.ttf", 24, GetParam().area,
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
    if (label->getContentSize().width <= 0) GTEST_SKIP() << "font missing under " << TG_ASSET_ROOT;
    label->setPosition(60, 50);
    s->addChild(label);
    render(s);
    // The bounds start inside out, so the first lit pixel sets all four. With nothing lit maxX
    // stays -1, which the assertion below catches before the averages are used.
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (at(x, y).r > 128)
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                maxY = std::max(maxY, y);
    ASSERT_GE(maxX, 0) << "no text drawn";
    // Column indexes run from 0 to 119, so the middle is 59.5. "HOH" reads the same mirrored, so
    // its ink is centred when its box is.
    EXPECT_NEAR((minX + maxX) / 2.0, 59.5, 2.0);
    // Capitals sit above the baseline; the descender space makes the ink a little high.
    EXPECT_NEAR((minY + maxY) / 2.0, 49.5, 4.0);
}

INSTANTIATE_TEST_SUITE_P(Areas, LabelTest,
                         ::testing::Values(LabelCase{"measured", {0, 0}}, LabelCase{"inArea", {110, 90}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, LabelIsRasterisedOnlyWhenItChanges) {
    Scene* s = stage();
    Label* label = Label::createWithTTF("12", "my/font/Helvetica Bold.ttf", 20);
    if (label->getContentSize().width <= 0) GTEST_SKIP() << "font missing";
    label->setPosition(60, 50);
    s->addChild(label);
    render(s);
    ASSERT_NE(label->getRasterTexture(), nullptr);
    // The revision is noted after the first draw. An unchanged label must keep it through a second
    // draw, and a new string must change it at the next one.
    unsigned rev = label->getRasterTexture()->getRevision();
    render(s);
    EXPECT_EQ(label->getRasterTexture()->getRevision(), rev);
    label->setString("345");
    render(s);
    EXPECT_NE(label->getRasterTexture()->getRevision(), rev);
}

TEST_F(RendererTest, FiveHundredSpritesOfTenTexturesSortedTakeTenDrawCalls) {
    Scene* s = stage();
    for (int t = 0; t < 10; ++t) {
        Texture2D* tex = solidTexture("batch-" + std::to_string(t), uint8_t(25 * t), 100, 200, 4, 4);
        for (int i = 0; i < 50; ++i) {
            Sprite* sp = Sprite::createWithTexture(tex);
            // The positions are scattered but repeatable, and sprites may overlap. Sprites of one
            // texture are added one after another, so each group of 50 can still go out as one
            // draw.
            sp->setPosition(float((i * 7 + t * 13) % kWidth), float((i * 11 + t * 3) % kHeight));
            s->addChild(sp);
        }
    }
    render(s);
    EXPECT_LE(renderer_->getDrawCalls(), 10u);
}

TEST_F(RendererTest, InterleavedPicturesThatDoNotOverlapStillBatch) {
    Scene* s = stage();
    Texture2D* tex[2] = {solidTexture("even", 255, 0, 0, 8, 8), solidTexture("odd", 0, 255, 0, 8, 8)};
    for (int i = 0; i < 12; ++i) {
        Sprite* sp = Sprite::createWithTexture(tex[i % 2]);
        // Sprites 8 wide stand 10 apart, so none touch and their order does not matter. Drawn
        // strictly in tree order, the alternating textures would need 12 draws for this row alone.
        sp->setPosition(float(5 + 10 * (i % 12)), 50);
        s->addChild(sp);
    }
    // One overlapping pair keeps its order: green over red.
    Sprite* red = Sprite::createWithTexture(tex[0]);
    Sprite* green = Sprite::createWithTexture(tex[1]);
    // Red spans x 56 to 64 and green 58 to 66: 61 is in the overlap and must be green, 57 is red
    // only. Gathering all reds after all greens would save draws but break the first check.
    red->setPosition(60, 20), green->setPosition(62, 20);
    s->addChild(red);
    s->addChild(green);
    render(s);
    EXPECT_LE(renderer_->getDrawCalls(), 3u);
    EXPECT_TRUE(isColor(at(61, 20), 0, 255, 0)) << at(61, 20);
    EXPECT_TRUE(isColor(at(57, 20), 255, 0, 0)) << at(57, 20);
}

TEST_F(RendererTest, DrawNodeSegmentHasItsWidth) {
    Scene* s = stage();
    DrawNode* d = DrawNode::create();
    // The 5 is half the thickness: the band runs from y 45 to 55, so 46 and 53 are lit while 42
    // and 57 stay black.
    d->drawSegment({20, 50}, {100, 50}, 5, Color4F(1, 1, 1, 1));
    s->addChild(d);
    render(s);
    EXPECT_TRUE(isColor(at(60, 46), 255, 255, 255)) << at(60, 46);
    EXPECT_TRUE(isColor(at(60, 53), 255, 255, 255)) << at(60, 53);
    EXPECT_TRUE(isColor(at(60, 57), 0, 0, 0)) << at(60, 57);
    EXPECT_TRUE(isColor(at(60, 42), 0, 0, 0)) << at(60, 42);
}

TEST_F(RendererTest, RenderTextureComposesWithTransformAndAlpha) {
    Scene* s = stage();
    s->addChild(colorRect({255, 255, 255, 255}, 0, 0, 40, 100));
    auto rt = renderer_->renderSceneToTexture(s);
    ASSERT_TRUE(rt);
    // Clearing first means that whatever is on screen afterwards came from the texture.
    renderer_->clear({0, 0, 0, 1});
    AffineTransform shift;
    shift.tx = 60; // half the view to the right
    // White at x 0 to 40 moves to 60 to 100, and half alpha over black makes it 128. The old
    // place, x 20, must be black.
    renderer_->drawRenderTexture(*rt, shift, 0.5f);
    // This test does not draw through render(), so the pixels that at() looks up have to be
    // fetched here.
    pixels_ = renderer_->readPixels(&w_, &h_);
    EXPECT_TRUE(isColor(at(20, 50), 0, 0, 0)) << at(20, 50);
    EXPECT_TRUE(isColor(at(80, 50), 128, 128, 128, 3)) << at(80, 50);
    EXPECT_TRUE(isColor(at(110, 50), 0, 0, 0)) << at(110, 50);
}

TEST_F(RendererTest, TransitionDrawsThroughTheRegisteredPainter) {
    struct Painter : TransitionPainter {
        int calls = 0;
        void paint(Renderer& r, TransitionScene& t) override {
            ++calls;
            r.drawNode(t.getInScene());
        }
    } painter;
    Scene* in = Scene::create();
    in->addChild(colorRect({0, 0, 255, 255}, 0, 0, 120, 100));
    TransitionScene* t = TransitionScene::create(1, in, 0);
    // The renderer is handed the address of a local object, so it must be unregistered before the
    // test returns. No ASSERT may come between the two calls, as it could return early and leave a
    // dangling pointer.
    Renderer::setTransitionPainter(&painter);
    render(t);
    Renderer::setTransitionPainter(nullptr);
    EXPECT_EQ(painter.calls, 1);
    EXPECT_TRUE(isColor(at(60, 50), 0, 0, 255)) << at(60, 50);
    render(t); // the default painter shows the incoming scene too
    EXPECT_TRUE(isColor(at(60, 50), 0, 0, 255)) << at(60, 50);
}

TEST_F(RendererTest, DesignResolutionScalesToTheFrame) {
    GLView* view = Director::getInstance()->getOpenGLView();
    view->setDesignResolutionSize(60, 50, ResolutionPolicy::ShowAll); // two pixels per unit
    Scene* s = stage();
    s->addChild(colorRect({255, 0, 0, 255}, 10, 10, 10, 10));
    render(s);
    // The layer spans 10 to 20 design units, which is 20 to 40 pixels. The samples are frame
    // pixels, just inside both edges and just past the far one.
    EXPECT_TRUE(isColor(at(21, 21), 255, 0, 0)) << at(21, 21);
    EXPECT_TRUE(isColor(at(38, 38), 255, 0, 0)) << at(38, 38);
    EXPECT_TRUE(isColor(at(41, 41), 0, 0, 0)) << at(41, 41);
}

TEST_F(RendererTest, ParticlesAndStreaksDrawWhereTheyAre) {
    Scene* s = stage();
    ParticleSystem* burst = ParticleSystem::createFlower();
    burst->setPosition(30, 50);
    s->addChild(burst);
    MotionStreak* streak =
        MotionStreak::create(1, 1, 10, Color3B::GREEN, solidTexture("streak", 255, 255, 255));
    s->addChild(streak);
    // 31 steps carry the streak from x 60 to 120. The position is set before each step, so that
    // step sees the new place.
    for (int i = 0; i <= 30; ++i) {
        streak->setPosition(float(60 + i * 2), 50);
        Director::getInstance()->step(1.0f / 60);
    }
    render(s);
    // Counts pixels whose channels sum to more than 60 in a square of side 2 * radius + 1; radius
    // 15 covers 961 pixels. The square must stay within the picture, as nothing here clamps the
    // coordinates.
    auto litNear = [&](int cx, int cy, int radius) {
        int lit = 0;
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) lit += at(x, y).r + at(x, y).g + at(x, y).b > 60;
        return lit;
    };
    EXPECT_GT(litNear(30, 50, 15), 20);
    // The streak is green, fresh at its head and along its path, nothing above it.
    EXPECT_GT(at(115, 50).g, 150) << at(115, 50);
    // The streak passed x 80 at i = 10, 20 steps before the end, so a dimmer green is accepted
    // than near the head.
    EXPECT_GT(at(80, 50).g, 40) << at(80, 50);
    // The streak's texture is white, so zero red shows that the tint was applied.
    EXPECT_EQ(at(80, 50).r, 0);
    EXPECT_TRUE(isColor(at(90, 70), 0, 0, 0)) << at(90, 70);
}
