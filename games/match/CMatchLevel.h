#pragma once
// The candy match-three: an 8 x 10 board under the time bar; swap two neighbouring candies (tap one then
// its neighbour, or drag from one onto the other) to make lines of three or more, which clear, fall and
// refill in a cascade. Bombs and colour bombs come with the points; the game ends when the bar is full.
//
// Moves as text (the driver's `play`, the soak player): "tap C" touches cell C (down and up there);
// "swap G S" swaps the touched cell G with the neighbouring selected cell S at once. Cells are 1..80, row
// by row from the bottom left.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Geometry.h"
#include "games/candy/CandyBoardView.h"
#include "games/match/model/MatchModel.h"
#include "ui/CLevelFrame.h"

namespace eng {
class Touch;
} // namespace eng

namespace tg {

class CMatchLevel : public CLevelFrame {
public:
    using tagPPInfo = MatchModel::tagPPInfo; // the record of one cell
    static constexpr float kSwapSeconds = 0.2f;
    static constexpr float kPulseSeconds = 0.1f;
    static constexpr float kBlinkSeconds = 0.5f;
    static constexpr float kHintAfterSeconds = 5; // at rest and untouched this long, a move is shown
    static constexpr float kHintPulseSeconds = 0.45f;
    static constexpr float kHintGrowth = 0.14f; // of the candy's scale, at the top of a pulse

    static eng::Scene* createScene();
    static CMatchLevel* create();

    CMatchLevel();
    std::string getClassName() const override { return "CMatchLevel"; }

    void InitPPGame();
    void CheckAllCandyDestroy();          // the board check: a bomb, else every line, else the move test
    bool CheckZhaDan();                   // a bomb in the bottom row went off ("ZhaDan" = bomb)
    void CheckAllCandyDestroy2();         // the move test, with a colour bomb as the rescue
    void CandyDown();                     // the fall step
    bool CheckCabdyDestroy(int a, int b); // the swap check, records already exchanged
    void ShowLizi(eng::Vec2 boardPoint);  // star burst ("Lizi" = particles)
    void CreateKuang();                   // the checkerboard under the candies ("Kuang" = box)

    const MatchModel& model() const { return model_; }
    const MatchSelection& selection() const { return select_; }
    eng::ClippingNode* window() const { return board_.window(); }
    eng::Vec2 boardCentre() const { return board_.centre(); }
    eng::Sprite* candySprite(int candy) const { return board_.sprite(candy); }
    float candyScale() const { return candyScale_; }
    size_t burstCount() const { return board_.burstCount(); }
    // Nothing moves: no animation of a candy runs (blinking and the hint aside), no candy is leaving, no
    // swap pending.
    bool settled() const;
    // The swap whose two candies pulse as a hint, if one does.
    const std::optional<std::pair<int, int>>& hint() const { return hint_; }

protected:
    // The kind of the candy that drops into `cell` at the start: a random one of the pictures in play
    // (tests lay boards of their own).
    virtual int fillKind(int cell);
    bool buildGame() override;
    void gameTick(float dt) override;
    double secondsGameTickStaysIdle() const override;
    bool applyMove(std::string_view move) override;
    void gameKey(int keyCode) override;
    // The pause dialog covers the board: the hint stops, and comes again once play has gone on idle.
    void gamePaused() override { stopHint(); }
    eng::Scene* createSameScene() override { return createScene(); }

private:
    struct Swap; // one swap in progress
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void touchBegan(int cell);
    void touchEnded(int cell);
    void select(int cell);
    void startSwap(int g, int s);
    void resolveSwap(const std::shared_ptr<Swap>& swap);
    void returnSwap(const std::shared_ptr<Swap>& swap);
    void abandonSwap(const std::shared_ptr<Swap>& swap);
    // Removes the listed cells' candies as part of `group`; returns the batch's points.
    int removeCells(const std::vector<int>& cells, eng::AnimationGroup& group);
    eng::Sprite* makeCandy(int candy, int kind, eng::Vec2 at);
    void blink(eng::Sprite* candy);
    void showHint();
    void stopHint(); // the player does something: the hint goes and the wait starts again

    MatchModel model_;
    MatchSelection select_;
    // The window, its candies and bursts, and the keyboard cursor: Enter or Space taps the cursor's cell.
    candy::CandyBoardView board_;
    float candyScale_ = 1.0f;
    eng::Sprite* frame_ = nullptr; // the selection frame "draw"
    float idleSeconds_ = 0;        // seconds at rest without a touch or a key
    std::optional<std::pair<int, int>> hint_;
};

} // namespace tg
