#pragma once
// The line game: press a candy and drag through neighbouring candies of its kind, in any of the eight
// directions; lifting the finger removes a chain of three or more for points, a chain of two at a cost
// of 11, and the columns fall and refill. Played against the time bar that points push back.
//
// Moves as text (the driver's `play`, the soak player): "chain C1 C2 ... Cn" draws a chain as a finger
// would - down on the centre of C1, moving to the centres of the others in turn, up on Cn. Cells are
// 1..80, row by row from the bottom left.

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "games/candy/CandyBoardView.h"
#include "games/line/model/LineModel.h"
#include "ui/CLevelFrame.h"

namespace eng {
class Node;
class Touch;
} // namespace eng

namespace tg {

class CLineLevel : public CLevelFrame {
public:
    static constexpr int kStartSegments = 10;

    static eng::Scene* createScene();
    static CLineLevel* create();

    CLineLevel();
    std::string getClassName() const override { return "CLineLevel"; }

    void InitPPGame();
    void CreateKuang();                           // the checkerboard ("Kuang" = box)
    eng::Vec2 ConvPt(eng::Vec2 boardPoint) const; // board to layer space
    void AddAction(eng::Node* candy, bool wiggle);
    // 1: show the segment to the newest cell of the chain; -1: hide the one after the last cell; 0: hide all.
    void AddLine(int mode);
    void CandyDown(); // the fall step
    void ShowLizi(eng::Vec2 boardPoint);

    using tagPPInfo = LineModel::tagPPInfo; // the record of one cell
    const LineModel& model() const { return model_; }
    const LinePath& path() const { return path_; }
    const std::vector<eng::Sprite*>& segments() const { return segments_; }
    eng::ClippingNode* window() const { return board_.window(); }
    eng::Vec2 boardCentre() const { return board_.centre(); }
    eng::Sprite* candySprite(int candy) const { return board_.sprite(candy); }
    size_t burstCount() const { return board_.burstCount(); }
    // Nothing moves: no chain drawn, no candy falling or leaving, no animation running.
    bool settled() const;

protected:
    // The kind of the candy that drops into `cell` at the start: a random one of the pictures in play
    // (tests lay boards of their own).
    virtual int fillKind(int cell);
    bool buildGame() override;
    bool applyMove(std::string_view move) override;
    void gameKey(int keyCode) override;
    void gameKeyDown(int keyCode) override;
    eng::Scene* createSameScene() override { return createScene(); }
    double secondsGameTickStaysIdle() const override { return kNoGameTick; }

private:
    void touchBegan(eng::Vec2 layerPoint);
    void touchMoved(eng::Vec2 layerPoint);
    void touchEnded(eng::Vec2 layerPoint);
    void touchCancelled();
    void resolveChain();
    eng::Sprite* makeCandy(int candy, int kind, eng::Vec2 at, int z);
    eng::Sprite* cellSprite(int cell) const;
    eng::Sprite* makeSegment();

    LineModel model_;
    LinePath path_;
    // The window, its candies and bursts, and the keyboard cursor: the cursor is the finger. Space held
    // (or Enter, then Enter again) draws the chain.
    candy::CandyBoardView board_;
    std::vector<eng::Sprite*> segments_; // segment sprites, made on demand and kept
    float candyScale_ = 1.0f;
};

} // namespace tg
