// Plays each game for 20,000 frames of seeded random input - taps, drags and back-key presses anywhere, a
// few a second - checking the game's invariants every few frames. A game may add a simple player that
// presses its controls now and then, so that long games with more on the field happen too. After each game
// over it presses "refresh" and plays on, so one run covers many games. The sanitizer build runs it too.

#include "tests/ui/ShellFixture.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/nodes/Label.h"
#include "tests/games/SoakTable.h"
#include "ui/CLevelFrame.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;

constexpr int kFrames = 20000;
constexpr int kCheckEveryFrames = 4;
constexpr float kInputsPerSecond = 3;
// How often the row's player looks at the game, chosen afresh for every game: never, sloppily, closely.
constexpr int kLookEveryFrames[] = {0, 12, 6, 4};
constexpr int kDialogSlideFrames = 30; // the result dialog is in place after 0.3 s; a margin on top

// What the frame promises in every game.
std::string frameProblem(tg::CLevelFrame* level) {
    std::string err;
    auto* dlg = dynamic_cast<tg::CPopDlg*>(level->getChildByTag(tg::kPopTag));
    auto* title = dlg ? dlg->getChildByName<eng::Label>("text") : nullptr;
    const std::string kind = title ? title->getString() : "";
    if (level->isGameOver() && kind != "New Record" && kind != "Challenge Failure")
        err += "the game is over without its result dialog; ";
    if (level->isGameOver() && level->isPaused()) err += "over and paused at once; ";
    if (!level->row().timed() && level->bestScore() < level->score()) err += "the best is below the score; ";
    return err;
}

class Soak : public ShellTest, public ::testing::WithParamInterface<soak::SoakGame> {
protected:
    // The game's layer when it is the running scene and no transition is under way.
    tg::CLevelFrame* gameLayer(const soak::SoakGame& game) {
        if (h->inTransition() || !h->scene() || h->scene()->getChildren().empty()) return nullptr;
        auto* frame = dynamic_cast<tg::CLevelFrame*>(layer());
        return frame && frame->gameIndex() == game.gameIndex ? frame : nullptr;
    }
    void open(const soak::SoakGame& game) {
        tg::g_ePlayType = game.gameIndex;
        eng::Director::getInstance()->replaceScene(game.createScene());
    }
};

TEST_P(Soak, SeededRandomInputKeepsTheGameConsistent) {
    const soak::SoakGame& game = GetParam();
    boot();
    open(game);
    h->step(1);

    eng::Random input(0x50a4u + static_cast<uint64_t>(game.gameIndex));
    const float w = tg::g_viewSize.width, hgt = tg::g_viewSize.height;
    auto anywhere = [&] { return eng::Vec2(input.uniformReal(0, w), input.uniformReal(0, hgt)); };
    std::string move;
    int dragFramesLeft = 0;
    eng::Vec2 dragAt;
    int gamesEnded = 0, refreshes = 0, reopened = 0, framesOver = 0, bestScore = 0;
    bool wasOver = false;
    eng::Node* lastLayer = nullptr;
    int lookEvery = 0;

    for (int frame = 0; frame < kFrames; ++frame) {
        if (dragFramesLeft > 0) {
            dragAt += eng::Vec2(input.uniformReal(-25, 25), input.uniformReal(-25, 25));
            h->touch(--dragFramesLeft ? eng::TouchPhase::Moved : eng::TouchPhase::Ended, dragAt.x, dragAt.y);
        } else if (game.suggest && lookEvery && frame % lookEvery == 0 && gameLayer(game) &&
                   !(move = game.suggest(layer())).empty()) {
            gameLayer(game)->playMove(move);
        } else if (input.uniformReal(0, 1) < kInputsPerSecond / 60) {
            const int kind = input.uniformInt(0, 19);
            if (kind < 11) {
                const eng::Vec2 p = anywhere();
                h->tap(p.x, p.y);
            } else if (kind < 17) {
                dragAt = anywhere();
                dragFramesLeft = input.uniformInt(3, 30);
                h->touch(eng::TouchPhase::Began, dragAt.x, dragAt.y);
            } else {
                h->key(6);
            }
        }
        h->step(1);

        tg::CLevelFrame* level = gameLayer(game);
        if (!level) {
            // A random tap took "home": go straight back into the game.
            if (!h->inTransition()) {
                open(game);
                ++reopened;
            }
            continue;
        }
        if (level != lastLayer) {
            lastLayer = level;
            lookEvery = kLookEveryFrames[input.uniformInt(0, 3)];
        }
        if (frame % kCheckEveryFrames == 0) {
            const std::string problem = frameProblem(level) + game.check(level);
            ASSERT_EQ(problem, "") << game.name << " at frame " << frame;
        }
        if (level->isPaused()) {
            // While paused the game's tick stands still.
            const long ticks = level->gameTicks();
            h->step(1);
            ASSERT_EQ(level->gameTicks(), ticks) << game.name << " ticked while paused, frame " << frame;
            ++frame;
        }
        const bool over = level->isGameOver();
        if (over && !wasOver) {
            ++gamesEnded;
            bestScore = std::max(bestScore, level->score());
            framesOver = 0;
        }
        wasOver = over;
        if (over && ++framesOver == kDialogSlideFrames) {
            // A pause dialog the end replaced has slid away by now.
            ASSERT_EQ(level->getChildByTag(tg::kPopLeavingTag), nullptr) << game.name << " frame " << frame;
            if (h->tapNode("refresh")) ++refreshes;
            framesOver = 0; // tries again later if the tap went nowhere
        }
    }
    RecordProperty("games_ended", gamesEnded);
    RecordProperty("refreshes", refreshes);
    RecordProperty("reopened", reopened);
    RecordProperty("best_score", bestScore);
    EXPECT_GE(gamesEnded, 2) << "the input should end a few games";
    EXPECT_GE(refreshes, 1);
}

INSTANTIATE_TEST_SUITE_P(Games, Soak, ::testing::ValuesIn(soak::kSoakGames),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
