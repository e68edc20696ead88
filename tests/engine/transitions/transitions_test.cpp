// The effect table, the life of a transition through the director, and the pictures the effects draw.

#include <gtest/gtest.h>

#include "tests/engine/core/SceneFixture.h"

#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "engine/transitions/TransitionPainter.h"
#include "engine/transitions/Transitions.h"
#include "tests/engine/platform/SharedWindow.h"
#include "tests/support/ParamName.h"

namespace {

using eng::TransitionKind;

constexpr float kDuration = 0.5f;
constexpr float kFrame = 1.0f / 60;

struct TableRow {
    int index;
    TransitionKind kind;
};

class TransitionTable : public ::testing::TestWithParam<TableRow> {};

TEST_P(TransitionTable, IndexChoosesTheEffect) {
    EXPECT_EQ(eng::transitionKindName(eng::transitionKindFor(GetParam().index)),
              std::string(eng::transitionKindName(GetParam().kind)));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TransitionTable,
    ::testing::Values(
        TableRow{0, TransitionKind::ZoomFlipAroundVertical},
        TableRow{1, TransitionKind::ZoomFlipAroundVertical}, TableRow{2, TransitionKind::CrossFade},
        TableRow{4, TransitionKind::FadeTilesTowardBottomLeft}, TableRow{16, TransitionKind::PageTurnForward},
        TableRow{26, TransitionKind::SlideInFromLeft}, TableRow{27, TransitionKind::SlideInFromRight},
        TableRow{32, TransitionKind::ZoomFlipAngular},
        // Everything past the table and every negative falls to the last row.
        TableRow{33, TransitionKind::ZoomFlipAroundHorizontal},
        TableRow{100, TransitionKind::ZoomFlipAroundHorizontal},
        TableRow{-1, TransitionKind::ZoomFlipAroundHorizontal},
        TableRow{-5, TransitionKind::ZoomFlipAroundHorizontal}),
    [](const auto& info) { return "index" + tgtest::numberName(info.param.index); });

// Two scenes on a plain view, changed with a transition and stepped in 1/60 s frames.
class TransitionRun : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { coretest::resetDirectorWithPlainView(); }
    void TearDown() override { eng::Director::getInstance()->purge(); }
};

TEST_P(TransitionRun, FinishesInHalfASecondWithTheNewSceneRunning) {
    auto* d = eng::Director::getInstance();
    auto* old = eng::Scene::create();
    d->runWithScene(old);
    d->step(kFrame);
    auto* next = eng::Scene::create();
    eng::TransitionScene* t = eng::createTransition(GetParam(), kDuration, next);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getEffect(), GetParam());
    d->replaceScene(t);
    d->step(kFrame); // the transition takes the stage; its time starts with the next frame

    int frames = 0;
    while (d->getRunningScene() != next && frames < 120) {
        EXPECT_FALSE(next->isRunning() && d->getRunningScene() == next);
        d->step(kFrame);
        ++frames;
    }
    EXPECT_EQ(d->getRunningScene(), next);
    // 30 frames of time and the frame that hands the stage over.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    EXPECT_TRUE(next->isRunning());
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(EveryIndex, TransitionRun, ::testing::Range(0, eng::kTransitionTableSize),
                         [](const auto& info) { return "effect" + std::to_string(info.param); });

TEST(TransitionLayout, SlideFromRightSharesOneWholePixelSeam) {
    for (float p : {0.1f, 0.37f, 0.5f, 0.9f}) {
        auto quads = eng::layoutTransition(TransitionKind::SlideInFromRight, p, eng::Size(450, 800));
        ASSERT_EQ(quads.size(), 2u);
        const auto& out = quads[0];
        const auto& in = quads[1];
        EXPECT_EQ(out.source, eng::QuadSource::Out);
        EXPECT_EQ(in.source, eng::QuadSource::In);
        float seam = in.pos[0].x;
        EXPECT_EQ(out.pos[1].x, seam) << "at " << p;
        EXPECT_EQ(seam, std::round(seam));
        EXPECT_FLOAT_EQ(out.pos[1].x - out.pos[0].x, 450);
        EXPECT_FLOAT_EQ(in.pos[1].x - in.pos[0].x, 450);
    }
}

// A frame drawn for real: a hidden window with a GL ES context, the renderer and the painter.
class TransitionPicture : public ::testing::Test {
protected:
    static constexpr int kW = 450, kH = 800;
    // Each scene is two-tone so that the picture shows which half of it is on screen.
    static constexpr eng::Color4B kOldLeft{200, 0, 0, 255}, kOldRight{255, 120, 0, 255};
    static constexpr eng::Color4B kNewLeft{0, 0, 255, 255}, kNewRight{0, 160, 160, 255};

    void SetUp() override {
        std::string why;
        window_ = platformtest::sharedWindow("transitions", eng::Size(kW, kH), &why);
        if (!window_) GTEST_SKIP() << "no GL ES context here: " << why;
        auto* d = eng::Director::getInstance();
        d->purge();
        auto view = std::make_unique<eng::GLView>("test", eng::Size(kW, kH));
        view->setDesignResolutionSize(450, 800, eng::ResolutionPolicy::FixedHeight);
        d->setOpenGLView(std::move(view));
        renderer_ = std::make_unique<eng::Renderer>();
        ASSERT_TRUE(renderer_->isReady());
        eng::installTransitionPainter();
    }

    void TearDown() override {
        eng::Director::getInstance()->purge();
        eng::uninstallTransitionPainter();
        renderer_.reset();
    }

    static eng::Scene* twoTone(eng::Color4B left, eng::Color4B right) {
        auto* s = eng::Scene::create();
        auto* l = eng::LayerColor::create(left, 225, 800);
        auto* r = eng::LayerColor::create(right, 225, 800);
        r->setPosition(225, 0);
        s->addChild(l);
        s->addChild(r);
        return s;
    }

    // Runs the old scene, starts transition `index` and moves it to `progress`.
    eng::TransitionScene* start(int index, float progress) {
        auto* d = eng::Director::getInstance();
        d->runWithScene(twoTone(kOldLeft, kOldRight));
        d->step(kFrame);
        auto* t = eng::createTransition(index, kDuration, twoTone(kNewLeft, kNewRight));
        d->replaceScene(t);
        d->step(kFrame);
        EXPECT_EQ(d->getRunningScene(), t);
        t->update(progress * kDuration);
        EXPECT_FLOAT_EQ(t->getProgress(), progress);
        return t;
    }

    std::vector<uint8_t> draw(eng::TransitionScene* t) {
        window_->beginFrame();
        renderer_->renderFrame(t);
        int w = 0, h = 0;
        auto px = renderer_->readPixels(&w, &h);
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        return px;
    }

    static eng::Color4B at(const std::vector<uint8_t>& px, int x, int y) {
        const uint8_t* p = px.data() + (static_cast<size_t>(y) * kW + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static bool same(eng::Color4B a, eng::Color4B b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    }
    static std::string str(eng::Color4B c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    // Every row: `left` up to the middle, `right` from it on; one seam, nothing else in between.
    static void expectHalves(const std::vector<uint8_t>& px, eng::Color4B left, eng::Color4B right) {
        int bad = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                eng::Color4B want = x < kW / 2 ? left : right;
                if (!same(at(px, x, y), want) && bad++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << str(at(px, x, y)) << ", want "
                                  << str(want);
            }
        EXPECT_EQ(bad, 0);
    }

    eng::SdlWindowView* window_ = nullptr;
    std::unique_ptr<eng::Renderer> renderer_;
};

TEST_F(TransitionPicture, SlideInFromRightHalfwayShowsOldLeftAndNewRight) {
    // Pushed to the left, the old scene shows its right half; the new one enters with its left half.
    expectHalves(draw(start(27, 0.5f)), kOldRight, kNewLeft);
}

TEST_F(TransitionPicture, SlideInFromLeftHalfwayMirrorsIt) {
    expectHalves(draw(start(26, 0.5f)), kNewRight, kOldLeft);
}

// The slide's later frames move the two pictures alone; a scene is drawn again once what it shows changes.
TEST_F(TransitionPicture, DrawsASceneAgainOnlyWhenItChanges) {
    eng::TransitionScene* t = start(27, 0.25f);
    draw(t);
    const unsigned first = renderer_->getDrawCalls();
    t->update(kDuration / 4);
    expectHalves(draw(t), kOldRight, kNewLeft);
    const unsigned moved = renderer_->getDrawCalls();
    EXPECT_LT(moved, first);

    static constexpr eng::Color4B kGreen{0, 200, 0, 255};
    t->getInScene()->getChildren()[0]->setColor({kGreen.r, kGreen.g, kGreen.b});
    expectHalves(draw(t), kOldRight, kGreen);
    EXPECT_GT(renderer_->getDrawCalls(), moved);
}

class EveryEffectPicture : public TransitionPicture, public ::testing::WithParamInterface<int> {
protected:
    // Share of pixels equal to the colours of one scene drawn still.
    static double shareOf(const std::vector<uint8_t>& px, eng::Color4B left, eng::Color4B right) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += same(at(px, x, y), x < kW / 2 ? left : right);
        return double(n) / (kW * kH);
    }
};

TEST_P(EveryEffectPicture, StartsOnTheOldSceneEndsOnTheNewAndShowsAChangeBetween) {
    eng::TransitionScene* t = start(GetParam(), 0);
    EXPECT_DOUBLE_EQ(shareOf(draw(t), kOldLeft, kOldRight), 1.0);
    t->update(kDuration / 2);
    auto mid = draw(t);
    EXPECT_LT(shareOf(mid, kOldLeft, kOldRight), 0.99);
    EXPECT_LT(shareOf(mid, kNewLeft, kNewRight), 0.99);
    t->update(kDuration / 2); // progress 1; the new scene takes over at the next frame
    EXPECT_DOUBLE_EQ(shareOf(draw(t), kNewLeft, kNewRight), 1.0);
}

INSTANTIATE_TEST_SUITE_P(EveryIndex, EveryEffectPicture, ::testing::Range(0, eng::kTransitionTableSize),
                         [](const auto& info) { return "effect" + std::to_string(info.param); });

} // namespace
