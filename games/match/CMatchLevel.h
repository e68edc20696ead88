#pragma once
// The candy match-three: an 8 x 10 board under the time bar; swap two neighbouring candies (tap one then
// its neighbour, or drag from one onto the other) to make lines of three or more, which clear, fall and
// refill in a cascade. Bombs and colour bombs come with the points; the game ends when the bar is full.
//
// Moves as text (the driver's `play`, the soak player): "tap C" touches cell C (down and up there);
// "swap G S" swaps the touched cell G with the neighbouring selected cell S at once. Cells are 1..80, row
// by row from the bottom left.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Geometry.h"
#include "games/match/model/MatchModel.h"
#include "ui/BoardCursor.h"
#include "ui/CLevelFrame.h"
#include "ui/StarBurst.h"

namespace eng {
class AnimationGroup;
class ClippingNode;
class Sprite;
class Touch;
} // namespace eng

namespace tg {

class CMatchLevel : public CLevelFrame {
public:
    using tagPPInfo = MatchModel::tagPPInfo;
    static constexpr float kFillSeconds = 0.5f;
    static constexpr float kRemoveSeconds = 0.5f;
    static constexpr float kFallSeconds = 0.3f;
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

    const MatchModel& model() const { return m_model; }
    const MatchSelection& selection() const { return m_select; }
    eng::ClippingNode* window() const { return m_pWindow; }
    eng::Vec2 boardCentre() const { return m_boardCentre; }
    eng::Sprite* candySprite(int candy) const;
    float candyScale() const { return m_fCandyScale; }
    size_t burstCount() const { return m_bursts ? m_bursts->size() : 0; }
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
    eng::Scene* createSameScene() override { return createScene(); }

private:
    struct Swap; // one swap in progress
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    int cellUnder(eng::Vec2 layerPoint) const;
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

    MatchModel m_model;
    MatchSelection m_select;
    std::map<int, eng::Sprite*> m_candies; // candy id -> its sprite in the window
    float m_fCandyScale = 1.0f;
    eng::ClippingNode* m_pWindow = nullptr;
    eng::Sprite* m_pFrame = nullptr; // the selection frame "draw"
    eng::Vec2 m_boardCentre;
    std::unique_ptr<StarBurstPool> m_bursts;
    BoardCursor m_cursor{candy::kColumns, candy::kRows, 3, 4}; // keyboard play: Enter or Space taps its cell
    float idleSeconds_ = 0;                                    // seconds at rest without a touch or a key
    std::optional<std::pair<int, int>> hint_;
};

} // namespace tg
