// Every game's result dialog, drawn by the real renderer: the play area's last state stays in sight above
// the dialog's box, dimmed by its veil, instead of lying under the box.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Runtime.h"
#include "engine/platform/SdlWindowView.h"
#include "engine/render/Renderer.h"
#include "engine/transitions/TransitionPainter.h"
#include "tests/engine/platform/GlTeardown.h"
#include "tests/games/SoakTable.h"
#include "ui/CLevelFrame.h"
#include "ui/CPopDlg.h"

namespace {

// One window for all ten games: a second GL window in the same process does not read back here.
class ResultView : public ::testing::Test {
protected:
    void SetUp() override {
        eng::WindowOptions wo;
        wo.frame = eng::Size(450, 800);
        wo.hidden = true;
        std::string why;
        gltest::driverWithoutThreads();
        auto view = eng::SdlWindowView::create(wo, &why);
        if (!view) GTEST_SKIP() << "no GL window here: " << why;
        window_ = view.get();
        renderer_ = std::make_unique<eng::Renderer>();
        if (!renderer_->isReady()) GTEST_SKIP() << "the renderer cannot build its program here";
        renderer_->setSkipUnchangedFrames(false); // every frame drawn whole, straight to the window
        eng::installTransitionPainter();
        eng::RuntimeOptions options;
        options.assetRoot = TG_ASSET_ROOT;
        store_ =
            std::filesystem::temp_directory_path() / ("tg-result-" + std::to_string(::getpid()) + ".store");
        options.storePath = store_.string();
        options.startHook = &eng::applicationStartHook;
        options.seed = 5;
        runtime_ = std::make_unique<eng::Runtime>(options);
        ASSERT_TRUE(runtime_->launch(std::move(view)));
        tg::markHowToSeen();
        eng::Director::getInstance()->setRenderer(nullptr);
    }
    void TearDown() override {
        runtime_.reset();
        renderer_.reset();
        std::error_code ec;
        std::filesystem::remove(store_, ec);
    }
    // Plays `seconds` and draws the last frame: its picture.
    std::vector<uint8_t> playDrawn(float seconds, int* w, int* h) {
        auto* d = eng::Director::getInstance();
        runtime_->advance(seconds - eng::Runtime::kFrameSeconds);
        window_->beginFrame();
        d->step(eng::Runtime::kFrameSeconds);
        renderer_->invalidate();
        renderer_->renderFrame(d->getRunningScene());
        std::vector<uint8_t> pixels = renderer_->readPixels(w, h);
        window_->swapBuffers();
        return pixels;
    }

    eng::SdlWindowView* window_ = nullptr;
    std::unique_ptr<eng::Renderer> renderer_;
    std::unique_ptr<eng::Runtime> runtime_;
    std::filesystem::path store_;
};

// How far the frame above the box is from the last frame of play shrunk by `scale` about the top centre:
// the mean difference per channel after the best fit of a dimming (shown = k x play + c), so the veil's
// exact blend does not matter.
double shrunkDifference(const std::vector<uint8_t>& play, const std::vector<uint8_t>& shown, int w, int h,
                        double scale, int rowsAboveBox) {
    std::vector<std::pair<double, double>> pairs;
    const double cx = w / 2.0;
    for (int y = 4; y < rowsAboveBox - 4; y += 3) {
        for (int x = 0; x < w; x += 3) {
            const int sx = static_cast<int>(std::lround(cx + (x - cx) / scale));
            const int sy = static_cast<int>(std::lround(y / scale)); // rows from the top
            if (sx < 0 || sx >= w || sy < 0 || sy >= h) continue;
            for (int c = 0; c < 3; ++c)
                pairs.emplace_back(play[(size_t(sy) * w + sx) * 4 + c], shown[(size_t(y) * w + x) * 4 + c]);
        }
    }
    if (pairs.empty()) return 1e9;
    double mp = 0, ms = 0;
    for (auto [p, q] : pairs) mp += p, ms += q;
    mp /= pairs.size(), ms /= pairs.size();
    double cov = 0, var = 0;
    for (auto [p, q] : pairs) cov += (p - mp) * (q - ms), var += (p - mp) * (p - mp);
    const double k = var > 0 ? cov / var : 0;
    double sum = 0;
    for (auto [p, q] : pairs) sum += std::abs(q - (ms + k * (p - mp)));
    return sum / pairs.size();
}

TEST_F(ResultView, EveryGamesPlayAreaStaysInSightAboveTheBox) {
    auto* d = eng::Director::getInstance();
    for (const soak::SoakGame& game : soak::kSoakGames) {
        SCOPED_TRACE(game.name);
        eng::Random::shared().setSeed(5);
        tg::g_ePlayType = game.gameIndex;
        d->replaceScene(game.createScene());
        int w = 0, h = 0;
        const std::vector<uint8_t> play = playDrawn(4.0f, &w, &h); // the board dealt and settled
        auto* level = tg::CLevelFrame::running();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(play.size(), size_t(450) * 800 * 4);

        level->endGame(tg::EndReason::None);
        // The dialog has slid in, the play area has moved up.
        const std::vector<uint8_t> shown = playDrawn(0.5f, &w, &h);
        auto* dlg = dynamic_cast<tg::CPopDlg*>(level->getChildByTag(tg::kPopTag));
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(shown.size(), play.size());

        const int boxRows = static_cast<int>(dlg->boxHeight());
        const double scale = level->playAreaScale();
        EXPECT_LT(scale, 1.0);
        EXPECT_GT(scale, 0.6) << "still big enough to read";
        // The whole play area above the box: its bottom edge, shrunk, ends above the box's top.
        EXPECT_LE(h * scale, h - boxRows + 1e-3);
        const double asShrunk = shrunkDifference(play, shown, w, h, scale, h - boxRows);
        const double asIs = shrunkDifference(play, shown, w, h, 1.0, h - boxRows);
        EXPECT_LT(asShrunk, 8) << "the shrunk last frame of play shows above the box";
        EXPECT_LT(asShrunk * 2, asIs) << "more like it than like the frame left where it was";
    }
}

} // namespace
