// Every game played by its simple player in a real window's renderer, as the desktop draws: only frames
// that differ, and of those only where they differ. Now and then the picture is compared, pixel for pixel,
// with the same frame drawn whole. A quarter of the play redraws in place, a quarter into the renderer's
// kept copy, and the other half the same two ways with the frame drawn scaled into part of the window,
// as a window of another size than its frame draws it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "engine/transitions/TransitionPainter.h"
#include "tests/engine/platform/GlTeardown.h"
#include "tests/games/SoakTable.h"
#include "ui/CLevelFrame.h"

namespace {

// The 480 frames split into 240 for each way of redrawing. A comparison every 24 frames gives 10
// to each half and lets up to 24 frames of partial redraws pile up before the picture is checked.
constexpr int kFrames = 480;
constexpr int kCompareEvery = 24;
constexpr int kLookEveryFrames = 6;

class PartialRedrawPlay : public ::testing::TestWithParam<soak::SoakGame> {
protected:
    void SetUp() override {
        eng::WindowOptions wo;
        wo.frame = eng::Size(450, 800);
        wo.hidden = true;
        std::string why;
        gltest::driverWithoutThreads();
        auto view = eng::SdlWindowView::create(wo, &why);
        if (!view) GTEST_SKIP() << "no GL window here: " << why;
        gltest::keepDriverLoaded();
        window_ = view.get();
        renderer_ = std::make_unique<eng::Renderer>();
        if (!renderer_->isReady()) GTEST_SKIP() << "the renderer cannot build its program here";
        renderer_->setSkipUnchangedFrames(true);
        renderer_->setTargetKeepsPixels([this] { return inPlace_ && window_->targetKeepsPixels(); });
        eng::installTransitionPainter();
        eng::RuntimeOptions options;
        options.assetRoot = TG_ASSET_ROOT;
        store_ = std::filesystem::temp_directory_path() /
                 ("tg-partial-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()) + ".store");
        options.storePath = store_.string();
        options.startHook = &eng::applicationStartHook;
        options.seed = 11;
        runtime_ = std::make_unique<eng::Runtime>(options);
        ASSERT_TRUE(runtime_->launch(std::move(view)));
        tg::markHowToSeen(); // the player plays at once, past the first-time cards
        // The frames are drawn by hand below, to compare each with its whole redraw.
        eng::Director::getInstance()->setRenderer(nullptr);
    }

    void TearDown() override {
        runtime_.reset();
        renderer_.reset();
        // The window is the director's, which outlives main: closed here (GlTeardown.h).
        eng::Director::getInstance()->setOpenGLView(nullptr);
        std::error_code ec;
        std::filesystem::remove(store_, ec);
    }

    eng::SdlWindowView* window_ = nullptr;
    std::unique_ptr<eng::Renderer> renderer_;
    std::unique_ptr<eng::Runtime> runtime_;
    std::filesystem::path store_;
    bool inPlace_ = true;
};

TEST_P(PartialRedrawPlay, EveryShownPictureEqualsTheWholeFrame) {
    const soak::SoakGame& game = GetParam();
    auto* d = eng::Director::getInstance();
    eng::Random::shared().setSeed(11);
    tg::g_ePlayType = game.gameIndex;
    d->replaceScene(game.createScene());
    int partialFrames = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        inPlace_ = frame % (kFrames / 2) < kFrames / 4;
        const bool scaled = frame >= kFrames / 2;
        tg::CLevelFrame* level = tg::CLevelFrame::running();
        if (level && level->isGameOver()) {
            tg::g_ePlayType = game.gameIndex;
            d->replaceScene(game.createScene());
        } else if (level && game.suggest && frame % kLookEveryFrames == 0) {
            const std::string move = game.suggest(level);
            if (!move.empty()) level->playMove(move);
        }
        window_->beginFrame();
        if (scaled) renderer_->setFrameViewport(30, 50, 360, 640);
        d->step(eng::Runtime::kFrameSeconds);
        eng::Scene* scene = d->getRunningScene();
        ASSERT_NE(scene, nullptr);
        renderer_->renderFrame(scene);
        const uint64_t whole = uint64_t(renderer_->getTargetWidth()) * uint64_t(renderer_->getTargetHeight());
        if (renderer_->lastFrameDrawn() && renderer_->getStats().redrawnPixels < whole) ++partialFrames;
        if (frame % kCompareEvery == kCompareEvery - 1) {
            int w = 0, h = 0;
            const std::vector<uint8_t> shown = renderer_->readPixels(&w, &h);
            renderer_->invalidate();
            renderer_->renderFrame(scene);
            const std::vector<uint8_t> drawnWhole = renderer_->readPixels(&w, &h);
            ASSERT_EQ(shown.size(), drawnWhole.size());
            size_t differing = 0, first = 0;
            for (size_t i = 0; i < shown.size(); ++i)
                if (shown[i] != drawnWhole[i] && differing++ == 0) first = i / 4;
            ASSERT_EQ(differing, 0u) << game.name << ", frame " << frame
                                     << (inPlace_ ? " in place" : " in a copy") << (scaled ? ", scaled" : "")
                                     << ": first at x " << first % size_t(w) << ", row " << first / size_t(w);
        }
        window_->swapBuffers();
    }
    EXPECT_GT(partialFrames, 0) << "some frames should have redrawn only a part";
}

INSTANTIATE_TEST_SUITE_P(Games, PartialRedrawPlay, ::testing::ValuesIn(soak::kSoakGames),
                         [](const ::testing::TestParamInfo<soak::SoakGame>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
