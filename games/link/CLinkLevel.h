#pragma once
// The link game: 28 pairs of tiles on a 7 x 8 board under the score panel. Tap two equal tiles; they go
// when a path of at most three straight segments through empty cells (the ring around the board counts as
// empty) joins them. A board where no pair links is spread again. The clock runs until the last pair goes.
//
// Moves (CLevelFrame::playMove): "tap N" taps cell N (1 to 90, see LinkModel.h).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "games/link/model/LinkModel.h"
#include "ui/BoardCursor.h"
#include "ui/CLevelFrame.h"
#include "ui/StarBurst.h"

namespace eng {
class ClippingNode;
class GLProgram;
class Sprite;
class Texture2D;
class Touch;
} // namespace eng

namespace tg {

// One cell of the board. Its tile's kind is the model's.
struct tagPPInfo {
    eng::Sprite* tile = nullptr; // child of the clipping node; null on an empty cell
    float x = 0;                 // centre, in the clipping node's space
    float y = 0;
};

class CLinkLevel : public CLevelFrame {
public:
    static constexpr float kFlyInSeconds = 0.5f;
    static constexpr float kSpreadSeconds = 0.3f;
    static constexpr float kRemoveSeconds = 0.3f;
    static constexpr int kTileZ = 5;
    static constexpr int kLineZ = 1;
    static constexpr int kFrameZ = 6;
    static constexpr int kBurstZ = 10;
    static constexpr int kFirstLineSegments = 8;
    // A board that stays dead after this many spreads cannot be fixed by spreading (odd kinds).
    static constexpr int kMaxSpreadsInARow = 1000;

    static eng::Scene* createScene();
    static CLinkLevel* create();

    CLinkLevel();
    std::string getClassName() const override { return "CLinkLevel"; }

    void InitPPGame();  // the clipping window, the grid, the deal, the selection frame, the line
    void CreateKuang(); // the checkerboard under the playable cells ("frame")
    // Spreads the tiles again until some pair links.
    void CheckLinkDie();
    // The link line along `path` (cells); an empty path hides it.
    void MyDrawLine(const std::vector<int>& path);
    // A star burst at a point of the board ("particles").
    void ShowLizi(const eng::Vec2& point);
    // Board points and line positions share the clipping node's space.
    eng::Vec2 ConvPt(const eng::Vec2& point) const { return point; }

    // The end of a touch at a point of the layer.
    void tapAt(const eng::Vec2& point);
    // A tap on a cell; what it did.
    TapOutcome tapCell(int cell);

    const LinkModel& model() const { return model_; }
    const LinkInput& input() const { return input_; }
    const std::map<int, tagPPInfo>& board() const { return cells_; }
    eng::Vec2 boardOrigin() const { return origin_; }
    // A cell's centre in the layer's space.
    eng::Vec2 cellPoint(int cell) const;
    eng::ClippingNode* clip() const { return clip_; }
    eng::Node* lineNode() const { return lineNode_; }
    eng::Sprite* selectionFrame() const { return frame_; }
    const std::vector<eng::Sprite*>& linePool() const { return lineSegments_; }
    // The picture of a kind, and where it lies in the tiles' shared texture.
    const std::string& tilePicture(int kind) const { return images_[kind]; }
    eng::Rect tileRect(int kind) const { return tileRects_[kind % (LinkModel::kKindCount / 2)]; }
    size_t burstCount() const { return bursts_ ? bursts_->size() : 0; }
    int spreadCount() const { return spreads_; }
    // Whether the board has been checked for a linkable pair since it was dealt.
    bool boardChecked() const { return checked_; }

protected:
    // The board the game starts with; nothing deals 28 random pairs. Tests start from other boards.
    virtual std::optional<LinkModel> presetBoard() const { return std::nullopt; }
    bool buildGame() override;
    bool applyMove(std::string_view move) override;
    void gameKey(int keyCode) override;
    eng::Scene* createSameScene() override { return createScene(); }
    double secondsGameTickStaysIdle() const override { return kNoGameTick; }

private:
    eng::Sprite* makeTile(int cell, int kind);
    int cursorCell() const { return LinkModel::cellAt(cursor_.column() + 1, cursor_.row() + 1); }
    void removeLinked(const std::vector<int>& line);

    LinkModel model_;
    LinkInput input_;
    std::map<int, tagPPInfo> cells_;              // every cell of the grid
    std::vector<std::string> images_;             // entry k: the picture of kind k
    eng::Texture2D* atlas_ = nullptr;             // the ten pictures in one texture
    std::vector<eng::Rect> tileRects_;            // entry k: picture k in the atlas
    std::vector<eng::Sprite*> lineSegments_;      // segments of the link line, children of the clipping node
    std::optional<StarBurstPool> bursts_;         // on the layer
    eng::ClippingNode* clip_ = nullptr;           // "cai_jian" (clip)
    eng::Node* lineNode_ = nullptr;               // holds the line segments, at the board's origin
    eng::Sprite* frame_ = nullptr;                // the selection frame "draw"
    eng::Vec2 origin_;                            // the clipping node's position in the layer
    std::shared_ptr<eng::GLProgram> grayProgram_; // of the grey twins
    int links_ = 0; // links made; a removal hides the line only if it is the latest
    int spreads_ = 0;
    bool checked_ = false;
    // Keyboard play over the playable cells: Enter or Space taps the cursor's cell.
    BoardCursor cursor_{LinkModel::kPlayColumns, LinkModel::kPlayRows, 0, 0};
};

} // namespace tg
