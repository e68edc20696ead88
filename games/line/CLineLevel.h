#pragma once
// The line game: press a candy and drag through neighbouring candies of its kind, in any of the eight
// directions; lifting the finger removes a chain of three or more for points, a chain of two at a cost
// of 11, and the columns fall and refill. Played against the time bar that points push back.
//
// Moves as text (the driver's `play`, the soak player): "chain C1 C2 ... Cn" draws a chain as a finger
// would - down on the centre of C1, moving to the centres of the others in turn, up on Cn. Cells are
// 1..80, row by row from the bottom left.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "games/line/model/LineModel.h"
#include "ui/BoardCursor.h"
#include "ui/CLevelFrame.h"
#include "ui/StarBurst.h"

namespace eng {
class ClippingNode;
class Node;
class Sprite;
class Touch;
} // namespace eng

namespace tg {

class CLineLevel : public CLevelFrame {
public:
    using tagPPInfo = LineModel::tagPPInfo;
    static constexpr float kFillSeconds = 0.5f;
    static constexpr float kRemoveSeconds = 0.5f;
    static constexpr float kFallSeconds = 0.3f;
    static constexpr int kStartSegments = 10;

    static eng::Scene* createScene();
    static CLineLevel* create();

    CLineLevel();
    std::string getClassName() const override { return "CLineLevel"; }

    void InitPPGame();
    eng::Vec2 ConvPt(eng::Vec2 boardPoint) const; // board to layer space
    void AddAction(eng::Node* candy, bool wiggle);
    // 1: show the segment to the newest cell of the chain; -1: hide the one after the last cell; 0: hide all.
    void AddLine(int mode);
    void CandyDown(); // the fall step
    void ShowLizi(eng::Vec2 boardPoint);

    const LineModel& model() const { return m_model; }
    const LinePath& path() const { return m_path; }
    const std::vector<eng::Sprite*>& segments() const { return m_vLines; }
    eng::ClippingNode* window() const { return m_pWindow; }
    eng::Vec2 boardCentre() const { return m_boardCentre; }
    eng::Sprite* candySprite(int candy) const;
    size_t burstCount() const { return m_bursts ? m_bursts->size() : 0; }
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
    int cellUnder(eng::Vec2 layerPoint) const;
    eng::Vec2 cursorPoint() const;
    void touchBegan(eng::Vec2 layerPoint);
    void touchMoved(eng::Vec2 layerPoint);
    void touchEnded(eng::Vec2 layerPoint);
    void touchCancelled();
    void resolveChain();
    eng::Sprite* makeCandy(int candy, int kind, eng::Vec2 at);
    eng::Sprite* cellSprite(int cell) const;
    eng::Sprite* makeSegment();

    LineModel m_model;
    LinePath m_path;
    std::map<int, eng::Sprite*> m_candies; // candy id -> its sprite in the window
    std::vector<eng::Sprite*> m_vLines;    // segment sprites, made on demand and kept
    float m_fCandyScale = 1.0f;
    eng::ClippingNode* m_pWindow = nullptr;
    eng::Vec2 m_boardCentre;
    std::unique_ptr<StarBurstPool> m_bursts;
    // Keyboard play: the cursor is the finger. Space held (or Enter, then Enter again) draws the chain.
    BoardCursor m_cursor{candy::kColumns, candy::kRows, 3, 4};
};

} // namespace tg
