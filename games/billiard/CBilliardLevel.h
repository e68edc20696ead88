#pragma once
// One-player billiards against the clock: fifteen balls and the white cue ball on a table with six pockets,
// right of a strip holding the power bar and the "shoot" button. A tap on the table turns the cue (QiuGan:
// cue stick) around the cue ball toward it, a drag across the aim turns it finely, and the aim shows where
// the cue ball will first touch something; the cue is seen over the table only. Holding "shoot" (or the
// space bar) sweeps the power bar, releasing it strikes. The game ends when the last ball has dropped and
// everything has come to rest; the score is the elapsed time.
//
// Moves (playMove): "aim A" turns the cue to A degrees, clockwise from straight up; "shoot A P" aims at A
// and strikes with power P from 0 (the bar's lowest fill) to 1 (full). Both are refused while balls roll.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/widgets/Widget.h"
#include "games/billiard/model/BilliardModel.h"
#include "ui/CLevelFrame.h"

namespace eng {
class Button;
class DrawNode;
class LayerColor;
class PhysicsContact;
class Sprite;
} // namespace eng

namespace tg {

class CBilliardLevel : public CLevelFrame {
public:
    static constexpr float kStrikeSeconds = 0.03f; // the cue's pull back, and again its push
    static constexpr float kStrikePull = 20;
    static constexpr float kCueTipGap = 19.5f; // from the cue ball's centre to the cue's tip
    static constexpr float kSinkMoveSeconds = 0.08f;
    static constexpr float kSinkShrinkSeconds = 0.08f;
    static constexpr float kDragSlop = 8;               // a finger that moves less taps
    static constexpr float kDragDegreesPerUnit = 0.05f; // across the table's width: about 17 degrees

    static eng::Scene* createScene();
    static CBilliardLevel* create();

    CBilliardLevel();
    std::string getClassName() const override { return "CBilliardLevel"; }

    // Turns the cue toward a point in layer coordinates; points off the table are ignored.
    void RotateQiuGan(const eng::Vec2& point);
    // Draws the aim: the line to where the cue ball first touches a ball or a cushion, and its outline
    // there.
    void TaiQiuDrawLine();
    // The shoot button's touch phases.
    void touchEvent(eng::Node* sender, eng::Widget::TouchEventType type);
    // The settling check (every 0.05 s while balls roll).
    void CheckStop(float dt);

    // Turns the cue to `angle` and redraws the aim; false while the cue cannot turn.
    bool aimAt(float angle);
    // A finger moved to `point` (layer coordinates): past the slop the touch is a drag and turns the aim
    // finely. False while it is still a tap.
    bool dragAim(const eng::Vec2& point);
    // Starts charging (the button or the space bar pressed); false when the cue cannot shoot now.
    bool pressShoot();
    // The release on the button: the cue strikes with the fill as it is; false when it cannot.
    bool releaseShoot();

    // The cue turns until the balls roll, also while it strikes; a strike waits for the one under way.
    bool canTurn() const { return isPlaying() && !m_bMoving; }
    bool canAim() const { return canTurn() && !m_bStriking; }
    bool ballsMoving() const { return m_bMoving; }
    bool striking() const { return m_bStriking; }
    float cueAngle() const { return m_fAngle; }
    int wallCode() const { return m_nWallCode; }
    const billiard::PowerBar& powerBar() const { return m_power; }
    const billiard::AimLine& aim() const { return m_aim; }
    const std::vector<eng::Sprite*>& balls() const { return m_vBalls; }
    const billiard::RestWatch& restWatch() const { return m_rest; }
    int sinkingBalls() const { return m_nSinking; }
    eng::Sprite* table() const { return m_pTable; }
    eng::Sprite* cueBall() const { return m_pCueBall; }
    eng::Sprite* cue() const { return m_pCue; }
    eng::DrawNode* aimDrawing() const { return m_pDraw; }
    eng::LayerColor* bar() const { return m_pBar; }
    eng::LayerColor* fill() const { return m_pFill; }
    eng::Button* shootButton() const { return m_pShoot; }
    static TablePoint tablePoint(const eng::Node* node);

protected:
    // How many rack balls the game starts with, in rack order; tests play shorter games.
    virtual int rackSize() const { return billiard::kRackSize; }
    bool buildGame() override;
    void gameTick(float dt) override;
    void gameKey(int keyCode) override;
    bool applyMove(std::string_view move) override;
    eng::Scene* createSameScene() override { return createScene(); }

private:
    void InitShooter();
    void InitTabCollider();
    void InitGameBall();
    // A ball with its body, not yet on the table.
    eng::Sprite* makeBall(const std::string& picture, TablePoint at);
    bool onContactBegin(eng::PhysicsContact& contact);
    void pot(eng::Sprite* ball, eng::Node* pocket);
    void ballSunk(eng::Sprite* ball);
    void fire();
    void backToAiming();
    void showFill();
    std::vector<TablePoint> ballPositions() const;

    billiard::PowerBar m_power;         // charging and rising flags, the fill
    float m_fAngle = 0;                 // cue angle, degrees clockwise from up
    std::vector<eng::Sprite*> m_vBalls; // balls still on the table, in rack order
    billiard::RestWatch m_rest;         // their positions and the cue ball's at the last settling check
    int m_nWallCode = billiard::kWallNone;
    bool m_bMoving = false;   // a shot was fired and something may still roll
    bool m_bStriking = false; // the cue's strike animation is under way
    int m_nSinking = 0;       // potted balls still shrinking into their pockets
    billiard::AimLine m_aim;
    struct AimDrag {
        eng::Vec2 start, last;
        bool dragging = false;
    };
    std::optional<AimDrag> drag_; // the finger on the table

    eng::Sprite* m_pTable = nullptr;
    eng::Sprite* m_pCueBall = nullptr; // bai_qiu: white ball
    eng::Sprite* m_pCue = nullptr;     // qiu_gan: cue stick
    eng::DrawNode* m_pDraw = nullptr;
    eng::LayerColor* m_pBar = nullptr;  // jindu1: the power bar ("progress")
    eng::LayerColor* m_pFill = nullptr; // jindu2: its red fill
    eng::Button* m_pShoot = nullptr;
};

} // namespace tg
