/*
 * Shows the snake on screen: SnakeModel decides each step and the sprites follow it. Buttons,
 * arrow keys and text moves all end in press(), which turns the model and steps at once;
 * gameTick() makes the same step when its countdown runs out. SnakeMove() then puts sprite i of
 * snake_ on cell i of the model, so both lists must keep the same order, head first. buildGame()
 * has to fill candyFiles_ and cellCentres_ before it makes the first segment or candy, because
 * those are built from them.
 */
#include "games/snake/CSnakeLevel.h"

#include <cstdio>

#include "app/AppGlobals.h"
#include "engine/core/Random.h"
#include "engine/events/Event.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"
#include "ui/CPopDlg.h"
#include "ui/StarBurst.h"

namespace tg {

namespace {

const char* const kHeadPicture = "my/btn/snake.png";
const char* const kLinePicture = "my/btn/line.png";
const eng::Color3B kPressedTint{128, 128, 128};
const eng::Color3B kNormalTint{255, 255, 255};

// The node names of the segments and the candy, so a script can follow the snake.
const char* const kHeadName = "head";
const char* const kBodyName = "body";
const char* const kFoodName = "food";

// Picks from 0 to n - 1, so n must be at least 1; CreateFood() rules out an empty free list before
// it calls this.
int randomBelow(int n) { return eng::Random::shared().uniformInt(0, n - 1); }

} // namespace

eng::Scene* CSnakeLevel::createScene() { return createLevelScene<CSnakeLevel>(); }

CSnakeLevel* CSnakeLevel::create() { return eng::createNode<CSnakeLevel>(); }

CSnakeLevel::CSnakeLevel() : CLevelFrame(kGameSnake) {}

std::unique_ptr<SnakeModel> CSnakeLevel::makeModel() const { return std::make_unique<SnakeModel>(); }

eng::Vec2 CSnakeLevel::cellPosition(int cell) const {
    auto it = cellCentres_.find(cell);
    return it == cellCentres_.end() ? eng::Vec2() : it->second;
}

eng::ParticleSystem* CSnakeLevel::cellParticles(int cell) const {
    auto it = stoppedBursts_.find(cell);
    return it == stoppedBursts_.end() ? nullptr : it->second;
}

// Scales by the picture's width alone: one 60 wide gets 30 / 60 = 0.5, and its height shrinks by
// the same factor. A width of 0 skips the division.
eng::Sprite* CSnakeLevel::makeCellSprite(const std::string& file, int cell, int zOrder,
                                         const std::string& name) {
    auto* sprite = eng::Sprite::create(file);
    sprite->setPosition(cellPosition(cell));
    const float w = sprite->getContentSize().width;
    if (w > 0) sprite->setScale(kCellSize / w);
    addChild(sprite, zOrder, name);
    return sprite;
}

bool CSnakeLevel::buildGame() {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    const float left = g_vStart.x;
    const float ph = panelHeight();
    const float fieldHeight = kCellSize * SnakeModel::kRows;

    for (int k = 1; k <= kCandyCount; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "my/bubble/2/%d.png", k);
        candyFiles_.emplace_back(name);
    }

    // Borders.
    auto* bottom = eng::Sprite::create(kLinePicture);
    const float lh = bottom->getContentSize().height;
    const float lw = bottom->getContentSize().width;
    bottom->setPosition(viewW / 2, viewH - ph - fieldHeight - lh / 2);
    addChild(bottom, 1);
    auto* top = eng::Sprite::create(kLinePicture);
    top->setPosition(viewW / 2, viewH - ph - lh / 2);
    addChild(top, 1);
    const float fieldWidth = g_designSize.width;
    for (float x : {left, left + fieldWidth}) {
        auto* side = eng::Sprite::create(kLinePicture);
        side->setPosition(x, viewH - ph - fieldHeight / 2);
        if (lw > 0) side->setScaleX(fieldHeight / lw);
        side->setRotation(90);
        addChild(side, 1);
    }

    // Direction buttons in the strip under the field: sideways at the quarters, up over down between.
    const float controlsH = bottom->getPositionY() - lh / 2;
    struct ButtonPlace {
        int direction;
        const char* picture;
        bool turned;
        float x, y, w, h;
    };
    // With a field 400 wide and a strip 100 high, left and right are 100 wide, centred 50 from
    // each side; up and down share the middle 200, each 50 high, centred at y 75 and 25.
    const float half = fieldWidth / 2, quarter = fieldWidth / 4;
    const ButtonPlace places[] = {
        {kMoveUp, "my/btn/down.png", true, left + half, 3 * controlsH / 4, half, controlsH / 2},
        {kMoveDown, "my/btn/down.png", false, left + half, controlsH / 4, half, controlsH / 2},
        {kMoveLeft, "my/btn/right.png", true, left + quarter / 2, controlsH / 2, quarter, controlsH},
        {kMoveRight, "my/btn/right.png", false, left + fieldWidth - quarter / 2, controlsH / 2, quarter,
         controlsH},
    };
    for (const ButtonPlace& p : places) {
        auto* button = eng::Button::create(p.picture, p.picture);
        button->setScale9Enabled(true);
        button->setContentSize({p.w, p.h});
        if (p.turned) button->setRotation(180);
        button->setPosition(p.x, p.y);
        // Copied by value because the listener outlives places, which is gone when buildGame()
        // returns.
        const int direction = p.direction;
        button->addTouchEventListener([this, direction](eng::Node* sender, eng::Widget::TouchEventType type) {
            if (touchEvent(sender, type)) press(direction);
        });
        addChild(button, 1, snakeMoveName(p.direction));
    }

    // Cells and their star bursts.
    const float fieldBottom = bottom->getPositionY();
    for (int r = 0; r < SnakeModel::kRows; ++r)
        for (int c = 0; c < SnakeModel::kColumns; ++c)
            cellCentres_[SnakeModel::kColumns * r + c + 1] = {left + 15 + kCellSize * c,
                                                              fieldBottom + 15 + kCellSize * r};
    for (auto& [cell, pos] : cellCentres_) stoppedBursts_[cell] = makeStarBurst(this, pos, 10);

    // The snake, then its first candy.
    model_ = makeModel();
    const std::vector<int>& cells = model_->cells();
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool head = i == 0;
        auto* sprite = makeCellSprite(head ? kHeadPicture : candyFiles_[randomBelow(kCandyCount)], cells[i],
                                      1, head ? kHeadName : kBodyName);
        snake_.push_back({sprite, cells[i]});
    }
    CreateFood();
    return true;
}

// The model places the food before the sprite is made, since food() supplies the sprite's cell.
// The cell is drawn before the picture; swapping the two draws would change what a given random
// sequence deals.
void CSnakeLevel::CreateFood() {
    const int freeCount = static_cast<int>(model_->freeCells().size());
    if (freeCount == 0) {
        // The snake fills the field: nothing left to eat, the game is won and over.
        food_ = nullptr;
        endGame(EndReason::FieldFull);
        return;
    }
    const int i = randomBelow(freeCount);
    const int p = randomBelow(kCandyCount);
    model_->placeFood(i);
    food_ = makeCellSprite(candyFiles_[p], model_->food(), 0, kFoodName);
}

// The countdown stays full until a first direction is taken. It restarts from the whole interval
// and drops any overshoot: 0.01 left minus a dt of 0.05 gives -0.04, then 0.3, not 0.26. A long
// tick therefore still makes one step at most.
void CSnakeLevel::gameTick(float dt) {
    if (model_->direction() == kMoveNotStarted) return;
    moveTime_ -= dt;
    if (moveTime_ <= 0) {
        moveTime_ = moveInterval_;
        SnakeMove();
    }
}

// The burst goes off in the cell the head came from, because the cell it ran into may lie outside
// the field and have no burst.
void CSnakeLevel::crash(int burstCell, EndReason reason) {
    if (eng::ParticleSystem* burst = cellParticles(burstCell)) burst->resetSystem();
    endGame(reason);
}

void CSnakeLevel::SnakeMove() {
    if (!isPlaying()) return;
    const SnakeModel::Step step = model_->step();
    switch (step.outcome) {
    case SnakeModel::Outcome::Waiting: return;
    case SnakeModel::Outcome::HitBorder: crash(step.from, EndReason::HitWall); return;
    case SnakeModel::Outcome::HitSelf:
        PlaySoundAndMusic(kSoundHit);
        crash(step.from, EndReason::HitSelf);
        return;
    case SnakeModel::Outcome::Ate: PlaySoundAndMusic(kSoundClick); break;
    case SnakeModel::Outcome::Moved: break;
    }
    const std::vector<int>& cells = model_->cells();
    // On Ate the model already has one cell more than snake_ has sprites. With three segments the
    // loop moves sprites 0 to 2, and the fourth cell, step.tail, is left for the candy.
    for (size_t i = 0; i < snake_.size(); ++i) {
        snake_[i].cell = cells[i];
        snake_[i].sprite->setPosition(cellPosition(cells[i]));
    }
    faceHead();
    if (step.outcome == SnakeModel::Outcome::Ate) {
        // The eaten candy's own sprite becomes the new last segment, so nothing is created or
        // removed. The points are added before CreateFood(), which may end the game on a full
        // field.
        food_->setPosition(cellPosition(step.tail));
        food_->setName(kBodyName);
        snake_.push_back({food_, step.tail});
        food_ = nullptr;
        AddScoreAction(kFoodPoints);
        CreateFood();
    }
}

// Sets both flip and rotation each time, so nothing is left over from the last direction: after
// left and then up, the flip is cleared and only the -90 turn remains.
void CSnakeLevel::faceHead() {
    // The picture looks right; turn it (or mirror it, so the eyes stay on top) to look where it goes.
    if (snake_.empty()) return;
    eng::Sprite* head = snake_.front().sprite;
    const int d = model_->direction();
    head->setFlippedX(d == kMoveLeft);
    head->setRotation(d == kMoveUp ? -90.0f : d == kMoveDown ? 90.0f : 0.0f);
}

bool CSnakeLevel::touchEvent(eng::Node* sender, eng::Widget::TouchEventType type) {
    switch (type) {
    case eng::Widget::TouchEventType::BEGAN:
        PlaySoundAndMusic(kSoundClick);
        sender->setColor(kPressedTint);
        return false;
    case eng::Widget::TouchEventType::CANCELED: sender->setColor(kNormalTint); return false;
    case eng::Widget::TouchEventType::ENDED: sender->setColor(kNormalTint); return true;
    default: return false;
    }
}

// The countdown restarts so that an automatic step does not follow right behind this one: with
// 0.02 left, the next still comes 0.3 later. True means the turn was taken, even if the step then
// ended the game.
bool CSnakeLevel::press(int direction) {
    if (!isPlaying() || !model_->turn(direction)) return false;
    moveTime_ = moveInterval_;
    SnakeMove();
    return true;
}

void CSnakeLevel::gameKey(int keyCode) {
    switch (static_cast<eng::KeyCode>(keyCode)) {
    case eng::KeyCode::KEY_LEFT_ARROW: press(kMoveLeft); return;
    case eng::KeyCode::KEY_RIGHT_ARROW: press(kMoveRight); return;
    case eng::KeyCode::KEY_UP_ARROW: press(kMoveUp); return;
    case eng::KeyCode::KEY_DOWN_ARROW: press(kMoveDown); return;
    default: return;
    }
}

bool CSnakeLevel::applyMove(std::string_view move) {
    const int direction = parseSnakeMove(move);
    return direction != kMoveNotStarted && press(direction);
}

} // namespace tg
