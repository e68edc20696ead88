/*
 * Shows a row of cells with one lit; hitting the lit cell scores, and a miss ends the game.
 * Touches and text moves meet in play, which lets the model judge the move, then answers with
 * sound, burst and points and repaints the row. The cells must exist before showLit runs, because
 * it indexes all of them.
 */
#include "games/template/CTemplateLevel.h"

#include "app/AppGlobals.h"
#include "app/GameTable.h"
#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "ui/StarBurst.h"

namespace tg {

namespace {
constexpr const char* kCellPicture = "my/bubble/2/1.png";
constexpr float kCellGap = 10;
} // namespace

eng::Scene* CTemplateLevel::createScene() { return createLevelScene<CTemplateLevel>(); }

CTemplateLevel* CTemplateLevel::create() { return eng::createNode<CTemplateLevel>(); }

// Your game's row of the game table; the frame checks it is the game being played. The template has a row
// of its own only in the eleventh-game test build; elsewhere it borrows Snake's.
#ifdef TENGAMES_TEMPLATE_GAME
CTemplateLevel::CTemplateLevel() : CLevelFrame(kGameTemplate) {}
#else
CTemplateLevel::CTemplateLevel() : CLevelFrame(kGameSnake) {}
#endif

bool CTemplateLevel::buildGame() {
    // Each cell is centred in its own sixth of the design width. With a step of 80, cell 2 sits 80
    // * 2.5 = 200 right of g_vStart.x and is scaled to 70 wide.
    const float step = g_designSize.width / TemplateModel::kCellCount;
    for (int c = 0; c < TemplateModel::kCellCount; ++c) {
        auto* cell = eng::Sprite::create(kCellPicture);
        cell->setPosition(g_vStart.x + step * (c + 0.5f), g_viewSize.height / 2);
        const float w = cell->getContentSize().width;
        if (w > 0) cell->setScale((step - kCellGap) / w);
        addChild(cell, 1, "cell");
        cells_.push_back(cell);
    }
    showLit();

    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
        // Bounding boxes are in the layer's space, so the touch is converted to it first. A touch
        // in a gap plays no move and is not claimed.
        for (int c = 0; c < TemplateModel::kCellCount; ++c)
            if (cells_[c]->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation())))
                return play(TemplateMove{c});
        return false;
    };
    addGameListener(std::move(touches)); // stands still while paused or over
    return true;
}

bool CTemplateLevel::applyMove(std::string_view text) {
    const std::optional<TemplateMove> move = parseTemplateMove(text);
    return move && play(*move);
}

bool CTemplateLevel::play(const TemplateMove& move) {
    // Drawn before the model judges the move, so a miss uses up a draw too. The result true means
    // that the move was played, not that it scored.
    const int next = eng::Random::shared().uniformInt(0, TemplateModel::kCellCount - 1);
    const int points = model_.apply(move, next);
    if (points == 0) {
        PlaySoundAndMusic(kSoundHit);
        endGame();
        return true;
    }
    PlaySoundAndMusic(kSoundClick);
    StarBurstPool(this, 10).burstAt(cells_[move.cell]->getPosition());
    AddScoreAction(points);
    showLit();
    return true;
}

void CTemplateLevel::showLit() {
    for (int c = 0; c < TemplateModel::kCellCount; ++c)
        cells_[c]->setColor(c == model_.lit() ? eng::Color3B{255, 255, 255} : eng::Color3B{90, 90, 90});
}

} // namespace tg
