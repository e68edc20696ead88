#pragma once
// The falling candy pieces: a 15-column well under the score panel (17 rows shown through the clipping
// window "cai_jian", three more above it), the next piece in a 4 x 4 preview on the panel, and four
// controls below the well - "left" and "right" (held: they repeat), "xuan_zhuan" (rotate) and "down" (fast
// drop). Full rows burst and score 10, 30, 60 or 100; every 120 s of play the stack rises by a row.
//
// Moves as text (the driver's `play`, the soak player): "left", "right", "rotate" (or "xuan_zhuan") and
// "down", each one press of that control. Desktop: the arrow keys press and hold the controls (left and
// right repeat while held, up rotates, down drops).

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/widgets/Widget.h"
#include "games/tetris/model/TetrisModel.h"
#include "ui/CLevelFrame.h"

namespace eng {
class ClippingNode;
class ParticleSystem;
class Sprite;
} // namespace eng

namespace tg {

// One candy of the falling piece.
struct tagDownParam {
    eng::Sprite* sprite = nullptr; // child of the clipping node
    int cell = 0;
};

class CTetrisLevel : public CLevelFrame {
public:
    static constexpr float kCellSize = 30;
    static constexpr float kWellWidth = 450;
    static constexpr float kWellHeight = 510;     // the 17 visible rows
    static constexpr float kSettleSeconds = 0.3f; // a clear, a drop or a raise
    static constexpr int kCandyCount = TetrisModel::kColours;

    static eng::Scene* createScene();
    static CTetrisLevel* create();

    CTetrisLevel();
    std::string getClassName() const override { return "CTetrisLevel"; }

    // The model operations; each does nothing unless the game is being played.
    void CreateFangKuai(); // makes the next piece fall ("block")
    bool XuanZhuan();      // rotates the piece a step clockwise when its new cells are free
    bool LeftMove();
    bool RightMove();
    void DownMove();     // fast drop until the next piece
    void MoveComplete(); // the fall step
    // False when the piece has landed (and the board goes on settling).
    bool CheckCandyMove();
    void CheckCandyDestroy(const std::vector<int>& rows);
    void CheckGameOver();
    void ShowNextPrompt();
    // The four controls' touch phases.
    void touchEvent(eng::Node* sender, eng::Widget::TouchEventType type);
    // The repeat of a held side control, every 0.02 s while a control is down.
    void longPress(float dt);

    const TetrisModel& model() const { return *model_; }
    const std::vector<tagDownParam>& fallingPiece() const { return falling_; }
    const std::map<int, eng::Sprite*>& landedSprites() const { return landed_; }
    const std::map<int, eng::Sprite*>& previewSprites() const { return prompt_; }
    const TetrisHold& hold() const { return hold_; }
    eng::ClippingNode* well() const { return clip_; }
    // Centre of a cell in the clipping node's space.
    eng::Vec2 cellPosition(int cell) const;
    eng::Vec2 previewPosition(int key) const;
    eng::ParticleSystem* cellParticles(int cell) const;
    // A clear, drop or raise is under way.
    bool isSettling() const { return settling_ > 0; }
    // Points awarded so far, landing by landing.
    int awardedPoints() const { return awarded_; }

protected:
    // The empty well the game starts with; tests start from other boards.
    virtual std::unique_ptr<TetrisModel> makeModel() const;
    bool buildGame() override;
    void gameTick(float dt) override;
    void gameKey(int keyCode) override;
    bool clicksOwnKey(int keyCode) const override;
    bool applyMove(std::string_view move) override;
    eng::Scene* createSameScene() override { return createScene(); }

private:
    eng::Sprite* makeCandy(int colour, int cell);
    void placePiece();
    void dropRows(const std::vector<int>& full);
    void raiseStack();
    // Moves the candies of `moves` to their new cells together (0.3 s, back-out), then runs `then`.
    void moveCandies(const std::vector<TetrisModel::CellMove>& moves, std::function<void()> then);
    void addBottomRow();
    void onKeyPressed(int keyCode);
    void onKeyReleasedIdle(int keyCode);
    // The control an arrow key stands for, or -1.
    static int controlForKey(int keyCode);

    std::unique_ptr<TetrisModel> model_;
    std::vector<tagDownParam> falling_;                 // the falling piece, in the model's order
    std::map<int, eng::Sprite*> landed_;                // landed candies by cell
    std::map<int, eng::ParticleSystem*> stoppedBursts_; // cell -> stopped star burst ("particles")
    std::map<int, eng::Vec2> cellCentres_;              // cell -> centre in the clipping node's space
    std::map<int, eng::Vec2> promptCentres_;            // preview key -> centre in the layer
    std::map<int, eng::Sprite*> prompt_;                // the preview's candies by key
    std::vector<std::string> candyFiles_;               // candy pictures by colour
    eng::ClippingNode* clip_ = nullptr;                 // the well's window ("cai_jian": clipping)
    float promptSize_ = 0;                              // preview cell size
    TetrisHold hold_;
    std::array<bool, 4> keyDown_{}; // an arrow key is down, by control
    int settling_ = 0;
    int awarded_ = 0;
};

} // namespace tg
