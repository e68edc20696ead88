#pragma once
// The sliding picture puzzle: the picture g_imgPath cut into g_nSplit x g_nSplit square tiles on a board
// at the bottom of the screen, the bottom-right tile hidden (its place is the gap), the deal shuffled by
// legal slides, the whole picture above the board for reference. A swipe slides the tile on the far side of
// the gap into it, a tap slides the tapped tile if it touches the gap. The clock runs until the picture is
// whole; then the last tile grows in, the board rises to the panel and the result dialog opens. The best
// time is kept for each grid size.
//
// Moves as text (CLevelFrame::playMove): "up", "right", "down", "left" - a swipe that way ("up" slides the
// tile below the gap up into it) - and "tap P", a tap on the tile at position P (1 to n * n, row by row from
// the top left). The arrow keys make the swipes.

#include <map>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "games/jigsaw/model/JigsawBoard.h"
#include "ui/CLevelFrame.h"

namespace eng {
class LayerColor;
class Sprite;
class Texture2D;
class Touch;
} // namespace eng

namespace tg {

// One tile.
struct tagJigsawInfo {
    float x = 0, y = 0;            // centre of the tile's home position on the board (board space)
    eng::Sprite* sprite = nullptr; // child of the board
};

// A touch between its start and its end.
struct JigsawTouch {
    eng::Vec2 start; // layer space
    bool active = false;
};

class CJigsawLevel : public CLevelFrame {
public:
    static int g_nSplit;          // grid size n, 3 to 6; set by the set-up screen's "start"
    static std::string g_imgPath; // the picture to cut
    static constexpr float kSlideSeconds = 0.05f;
    static constexpr float kGrowSeconds = 0.2f;
    static constexpr float kRiseSeconds = 0.5f;
    static constexpr float kNoticeSeconds = 4;
    static constexpr const char* kMissingPictureText = "Picture missing: built-in picture used";

    static eng::Scene* createScene();
    static CJigsawLevel* create();

    CJigsawLevel();
    std::string getClassName() const override { return "CJigsawLevel"; }

    void DrawSplitImg();   // the board: tiles cut from the picture, the shuffle, the grid lines
    void DrawPreviewImg(); // the whole picture above the board
    bool InitRandPos();    // one shuffle move; false when no tile could move
    // A swipe: slides the tile next to the gap in direction `d` into it (with the click); false at a wall.
    bool MoveSplitImg(JigsawBoard::eMoveDirect d);
    // A tap on `tile` standing at `position`: slides it if it touches the gap (the click either way).
    bool MoveSplitImgPos(int position, int tile);
    bool CheckSplitImgOk() const;
    void GameOver(); // the end sequence once the picture is whole

    const JigsawBoard& board() const { return board_; }
    const std::map<int, tagJigsawInfo>& tiles() const { return tiles_; }
    // Centre of a position on the board (board space).
    eng::Vec2 positionCentre(int position) const;
    int gridSize() const { return board_.size(); }
    // The picture the tiles were cut from (the built-in one when the chosen one could not be read).
    const std::string& pictureUsed() const { return picturePath_; }
    // From the solving slide until the result dialog.
    bool isCompleting() const { return completing_; }

protected:
    // The deal to start from instead of a shuffle; tests start from chosen boards.
    virtual std::optional<JigsawBoard> presetBoard() const { return std::nullopt; }
    bool buildGame() override;
    void gameKey(int keyCode) override;
    bool applyMove(std::string_view move) override;
    eng::Scene* createSameScene() override { return createScene(); }
    double secondsGameTickStaysIdle() const override { return kNoGameTick; }

private:
    bool slide(JigsawBoard::eMoveDirect d); // a swipe without the click (keys: the frame clicked)
    void animateSlide(int tile);            // the tile's sprite goes to its new position
    void afterSlide();                      // the end sequence if the picture is whole
    void finishSequence();                  // the board rises, the preview goes
    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void showNotice(const std::string& text);

    JigsawBoard board_;
    std::map<int, tagJigsawInfo> tiles_;   // tile k -> its record
    eng::LayerColor* splitNode_ = nullptr; // "split"
    JigsawTouch touch_;
    std::string picturePath_;
    eng::Texture2D* pictureTexture_ = nullptr; // cached by the texture cache under picturePath_
    bool completing_ = false;
};

} // namespace tg
