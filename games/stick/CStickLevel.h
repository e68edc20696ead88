#pragma once
// The stick bridge: two black pillars on the bottom of the screen, a walker on a thin stick at the left
// pillar's edge. Holding the screen (or the space bar) grows the stick; letting go drops it to the right.
// A walker that comes down over the right pillar scores 10 and the scene slides on; otherwise the stick
// swings into the gap and the game ends.
//
// Moves (playMove): "hold" (a finger goes down), "release" (it lifts), "stick LEN" (a stick of LEN units,
// capped at its limit, then the fall), as parseStickMove reads them.

#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "games/stick/model/StickModel.h"
#include "ui/CLevelFrame.h"

namespace eng {
class LayerColor;
class Sprite;
} // namespace eng

namespace tg {

class CStickLevel : public CLevelFrame {
public:
    static constexpr float kFallSeconds = 0.5f;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr int kWalkerCount = 10;
    static constexpr float kLineWidth = 2;

    static eng::Scene* createScene();
    static CStickLevel* create();

    CStickLevel();
    std::string getClassName() const override { return "CStickLevel"; }

    // Makes the pillars, the stick, the walker and the red line.
    void InitGame();
    // After a crossing: the right pillar becomes the left one and a new one slides in.
    void ContinueGame();

    // A finger goes down: true when it is taken and the stick grows (only while playing).
    bool holdStick();
    // The finger lifts: the stick falls (true), unless it was not growing or is locked. Behind the pause
    // dialog nothing falls: the stick stays as it was grown and the next finger after the pause grows it on.
    bool releaseStick();

    const StickModel& model() const { return *model_; }
    const StickInput& input() const { return input_; }
    eng::LayerColor* stick() const { return stick_; }
    eng::Sprite* walker() const { return walker_; }
    // The walker's centre in layer space.
    eng::Vec2 walkerPosition() const;

protected:
    bool buildGame() override;
    void gameTick(float dt) override;
    void gamePaused() override;
    bool applyMove(std::string_view move) override;
    eng::Scene* createSameScene() override { return createScene(); }

private:
    eng::LayerColor* makePillar(float width, float centreX, const std::string& name);
    void placeWalker(); // on the stick's top
    void fall();
    void landed();

    std::unique_ptr<StickModel> model_;
    StickInput input_;
    eng::LayerColor* stick_ = nullptr;
    eng::Sprite* walker_ = nullptr; // "main"
};

} // namespace tg
