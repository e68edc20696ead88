#pragma once
// The snake game: a 15 x 17 field under the score panel, four direction buttons below it, one cell every
// 0.3 s, +10 and one segment longer for each candy, the end on a border, on itself or on a full board.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/widgets/Widget.h"
#include "games/snake/model/SnakeModel.h"
#include "ui/CLevelFrame.h"

namespace eng {
class ParticleSystem;
class Sprite;
} // namespace eng

namespace tg {

// One segment of the snake.
struct tagSnakeMove {
    eng::Sprite* sprite = nullptr; // child of the layer
    int cell = SnakeModel::kNoCell;
};

class CSnakeLevel : public CLevelFrame {
public:
    static constexpr float kMoveIntervalSeconds = 0.3f;
    static constexpr float kCellSize = 30;
    static constexpr int kCandyCount = 10;
    static constexpr int kFoodPoints = 10;

    static eng::Scene* createScene();
    static CSnakeLevel* create();

    CSnakeLevel();
    std::string getClassName() const override { return "CSnakeLevel"; }

    void SnakeMove();
    void CreateFood();
    // A direction button's touch phases: its pressed look and click; true on the release inside it.
    bool touchEvent(eng::Node* sender, eng::Widget::TouchEventType type);
    // A direction pressed (button, arrow key or move): false when refused or not playing.
    bool press(int direction);

    const SnakeModel& model() const { return *model_; }
    const std::vector<tagSnakeMove>& segments() const { return snake_; }
    eng::Sprite* foodSprite() const { return food_; }
    eng::Vec2 cellPosition(int cell) const;
    eng::ParticleSystem* cellParticles(int cell) const;
    float moveCountdown() const { return moveTime_; }

protected:
    // The snake the game starts with; tests start from other boards.
    virtual std::unique_ptr<SnakeModel> makeModel() const;
    bool buildGame() override;
    void gameTick(float dt) override;
    void gameKey(int keyCode) override;
    bool applyMove(std::string_view move) override;
    eng::Scene* createSameScene() override { return createScene(); }

private:
    void faceHead();                             // turns the head picture to the way it goes
    void crash(int burstCell, EndReason reason); // bursts where the head was, and the game ends
    eng::Sprite* makeCellSprite(const std::string& file, int cell, int zOrder, const std::string& name);

    std::unique_ptr<SnakeModel> model_;
    std::vector<tagSnakeMove> snake_;                   // head first
    std::map<int, eng::Vec2> cellCentres_;              // cell -> centre in layer coordinates
    std::map<int, eng::ParticleSystem*> stoppedBursts_; // cell -> stopped star burst ("particles")
    std::vector<std::string> candyFiles_;               // pictures of food and body
    eng::Sprite* food_ = nullptr;
    float moveInterval_ = kMoveIntervalSeconds;
    float moveTime_ = kMoveIntervalSeconds; // until the next automatic move
};

} // namespace tg
