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
    bool canTurn() const { return isPlaying() && !moving_; }
    bool canAim() const { return canTurn() && !striking_; }
    bool ballsMoving() const { return moving_; }
    bool striking() const { return striking_; }
    float cueAngle() const { return angle_; }
    int wallCode() const { return wallCode_; }
    const billiard::PowerBar& powerBar() const { return power_; }
    const billiard::AimLine& aim() const { return aim_; }
    const std::vector<eng::Sprite*>& balls() const { return balls_; }
    const billiard::RestWatch& restWatch() const { return rest_; }
    int sinkingBalls() const { return sinking_; }
    eng::Sprite* table() const { return table_; }
    eng::Sprite* cueBall() const { return cueBall_; }
    eng::Sprite* cue() const { return cue_; }
    eng::DrawNode* aimDrawing() const { return draw_; }
    eng::LayerColor* bar() const { return bar_; }
    eng::LayerColor* fill() const { return fill_; }
    eng::Button* shootButton() const { return shoot_; }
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

    billiard::PowerBar power_;        // charging and rising flags, the fill
    float angle_ = 0;                 // cue angle, degrees clockwise from up
    std::vector<eng::Sprite*> balls_; // balls still on the table, in rack order
    billiard::RestWatch rest_;        // their positions and the cue ball's at the last settling check
    int wallCode_ = billiard::kWallNone;
    bool moving_ = false;   // a shot was fired and something may still roll
    bool striking_ = false; // the cue's strike animation is under way
    int sinking_ = 0;       // potted balls still shrinking into their pockets
    billiard::AimLine aim_;
    struct AimDrag {
        eng::Vec2 start, last;
        bool dragging = false;
    };
    std::optional<AimDrag> drag_; // the finger on the table

    eng::Sprite* table_ = nullptr;
    eng::Sprite* cueBall_ = nullptr; // bai_qiu: white ball
    eng::Sprite* cue_ = nullptr;     // qiu_gan: cue stick
    eng::DrawNode* draw_ = nullptr;
    eng::LayerColor* bar_ = nullptr;  // jindu1: the power bar ("progress")
    eng::LayerColor* fill_ = nullptr; // jindu2: its red fill
    eng::Button* shoot_ = nullptr;
};

} // namespace tg
