#pragma once
// The bubble shooter: a honeycomb of coloured bubbles hangs from the score panel; the shooter at the
// bottom fires the current bubble where the player aims, off the side walls, until it touches the grid
// or the ceiling and rests in the nearest free cell. Three or more of a colour burst, whatever no longer
// hangs falls, and every 48 s a new row pushes in from the top. A bubble resting in the bottom row ends
// the game.
//
// Moves (CLevelFrame::playMove): "swap" exchanges the current and the next bubble (as a release on the
// shooter does); "shoot A" aims A degrees clockwise from straight up (-85..85) and fires (as a release
// above the shooter does).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"
#include "games/bubble/model/BubbleGrid.h"
#include "games/shooter/AimGuide.h"
#include "games/shooter/ShooterBalls.h"
#include "games/shooter/ShooterBody.h"
#include "games/shooter/ShooterTouches.h"
#include "games/shooter/ShotTrail.h"
#include "games/shooter/model/ShotPath.h"
#include "ui/CLevelFrame.h"

namespace eng {
class MotionStreak;
class ParticleSystem;
class PhysicsContact;
class Sprite;
} // namespace eng

namespace tg {

class CBubbleLevel : public CLevelFrame {
public:
    static constexpr int kShooterTag = 1001;
    static constexpr float kBubbleScale = 0.88f;
    static constexpr float kNextScale = 0.6f;
    static constexpr float kShotSpeed = 900;           // units per second
    static constexpr float kReloadStepSeconds = 0.08f; // each half of a swap or a reload
    static constexpr float kRecoilStepSeconds = ShooterBody::kRecoilHalfSeconds; // each half of the recoil
    static constexpr float kBurstSeconds = 0.3f; // a bursting bubble shrinks away
    static constexpr float kFallSeconds = 1;     // a falling bubble drops off the screen
    static constexpr float kRowInsertSeconds = 0.5f;
    static constexpr float kOffscreenMargin = 60; // a shot this far outside the view is gone

    // The grid's dump after each burst goes to the debug log while this is on.
    static inline bool s_bDumpGrid = false;

    static eng::Scene* createScene();
    static CBubbleLevel* create();

    CBubbleLevel();
    std::string getClassName() const override { return "CBubbleLevel"; }

    // --- what tests and tools read ---
    const BubbleGrid& grid() const { return grid_; }
    const BubbleColours& colours() const { return colours_; }
    const ShooterState& shooterState() const { return shooter_; }
    const RowTimer& rowTimer() const { return rowTimer_; }
    bool isInsertingRow() const { return insertingRow_; }
    // Landings and rows since the last burst (right after a burst nothing may float).
    int changesSinceBurst() const { return changesSinceBurst_; }
    // Cell -> the bubble resting there.
    const std::map<int, eng::Sprite*>& bubbleTable() const { return bubbleTable_; }
    const ShotTrails::Table& trailTable() const { return trails_.table(); }
    eng::Vec2 cellPosition(int cell) const;
    eng::ParticleSystem* cellBurst(int cell) const;
    eng::Node* shooterNode() const;
    // The cell a bubble rests in, 0 when it rests nowhere.
    int cellOf(const eng::Node* bubble) const;
    // The picture of a colour.
    std::string colourPicture(int colour) const;
    // What a shot meets on its way (walls, ceiling, resting bubbles), and where one fired now would go.
    ShotField shotField() const;
    ShotPath aimPath() const;
    const AimGuide& aimGuide() const { return guide_; }

    // --- play ---
    // A touch in layer coordinates.
    bool touchBegan(const eng::Vec2& p);
    void touchMoved(const eng::Vec2& p);
    void touchEnded(const eng::Vec2& p);
    // On the shooter or on the next bubble: a release there swaps.
    bool onShooter(const eng::Vec2& p) const;
    // Turns the shooter towards `p` when the aim rule allows it.
    void aimAt(const eng::Vec2& p);
    // False when the shooter is busy (or a row goes in, for a shot).
    bool swapBubbles();
    bool fire();
    void CreateShooter(eng::Node* bubble);                 // the bubble in the shooter takes off
    eng::MotionStreak* CreateTuoWei(const eng::Vec2& pos); // a shot's trail ("tail")
    void CreateBianK();                                    // the side walls ("border")
    void onUpdate(float dt);                               // trails follow their shots
    bool onContactBegin(eng::PhysicsContact& contact);
    // A new top row now (the row timer calls it).
    void insertRow();

protected:
    // Colour of each cell the game starts with; tests start from boards of their own.
    virtual std::map<int, int> startBoard();
    bool buildGame() override;
    void gameTick(float dt) override;
    void gameKey(int keyCode) override;
    bool applyMove(std::string_view move) override;
    void gamePaused() override;
    eng::Scene* createSameScene() override { return createScene(); }

private:
    int randomColour() const;
    eng::Sprite* makeBubble(int colour, float scale);
    eng::Sprite* makeGridBubble(int colour, int cell);
    void buildShooter();
    void landOnCeiling(eng::Node* shot);
    void landBeside(eng::Node* shot, eng::Node* hit);
    void placeShot(eng::Node* shot, int cell);
    void resolve(int cell);
    void dropBubble(eng::Sprite* bubble);                      // falls off the bottom and goes
    void leave(eng::Sprite* bubble, eng::ActionPtr animation); // runs it, then the bubble goes
    void dumpGrid() const;
    void batchGrid(); // draws the resting bubbles colour by colour

    BubbleGrid grid_;
    BubbleColours colours_;
    RowTimer rowTimer_;
    ShooterState shooter_;
    bool insertingRow_ = false;
    int changesSinceBurst_ = 0;
    std::map<int, eng::Sprite*> bubbleTable_;    // bubble table ("paopao": bubble)
    std::map<int, eng::ParticleSystem*> bursts_; // cell -> stopped star burst ("particles")
    ShotTrails trails_;                          // flying shot -> its trail
    std::vector<eng::Sprite*> leaving_;          // bursting or falling, still on the layer
    eng::Vec2 currentPos_;                       // in the shooter
    eng::Vec2 shooterAt_;                        // where the shooter rests
    AimGuide guide_;
    ShooterTouches touches_;
    ShooterBalls balls_;     // the current and the next bubble
    float bubbleRadius_ = 0; // body radius, before the scale
};

} // namespace tg
