/*
 * Runs a falling-piece game in which the model works out the moves and the sprites follow.
 * gameTick makes the piece fall; on landing its candies pass from falling_ to landed_, full rows
 * shrink away, the candies left drop, and CheckGameOver then ends the game, makes a new piece or
 * raises the stack first. The animated steps chain through completion callbacks, with settling_
 * counting those under way. Touches and arrow keys both go through touchEvent, while text moves
 * call the operations directly. The model and landed_ must agree on cells, since sprites are found
 * by cell number.
 */
#include "games/tetris/CTetrisLevel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"
#include "ui/StarBurst.h"

namespace tg {

namespace {

const char* const kLinePicture = "my/btn/line.png";
const eng::Color3B kPressedTint{128, 128, 128};
const eng::Color3B kNormalTint{255, 255, 255};
const char* const kRepeatKey = "longPress";
// Names of the candies, so a script can tell the falling piece from the stack.
const char* const kFallingName = "falling";
const char* const kLandedName = "candy";
constexpr float kNewRowPopSeconds = 0.2f;

// The controls, by index: the arrow keys up, down, left and right stand for them in this order.
enum Control { kRotate = 0, kDrop, kLeft, kRight, kControlCount };
// Kept in the order of Control: the entries are the buttons' node names, and controlNamed turns a
// name back into its index. Reordering one list means reordering the other.
const char* const kControlNames[kControlCount] = {"xuan_zhuan", "down", "left", "right"};
const char* const kRotateIcon = "my/btn/xuan_zhuan_icon.png";
const char* const kIconName = "icon";
constexpr float kIconShare = 0.9f; // of the button's height
constexpr float kIconMaxSide = 72; // design units

// A control's pressed look, its icon included.
void tint(eng::Node* control, const eng::Color3B& colour) {
    control->setColor(colour);
    if (eng::Node* icon = control->getChildByName(kIconName)) icon->setColor(colour);
}

// Both ends can be drawn, so callers pass a count less one.
int drawInt(int lo, int hi) { return eng::Random::shared().uniformInt(lo, hi); }

int controlNamed(const std::string& name) {
    for (int i = 0; i < kControlCount; ++i)
        if (name == kControlNames[i]) return i;
    return -1;
}

} // namespace

eng::Scene* CTetrisLevel::createScene() { return createLevelScene<CTetrisLevel>(); }

CTetrisLevel* CTetrisLevel::create() { return eng::createNode<CTetrisLevel>(); }

CTetrisLevel::CTetrisLevel() : CLevelFrame(kGameTetris) {}

std::unique_ptr<TetrisModel> CTetrisLevel::makeModel() const { return std::make_unique<TetrisModel>(); }

// The centres are in the clipping node's space only after buildGame has shifted them. A cell
// outside the well gives a default vector.
eng::Vec2 CTetrisLevel::cellPosition(int cell) const {
    auto it = cellCentres_.find(cell);
    return it == cellCentres_.end() ? eng::Vec2() : it->second;
}

eng::Vec2 CTetrisLevel::previewPosition(int key) const {
    auto it = promptCentres_.find(key);
    return it == promptCentres_.end() ? eng::Vec2() : it->second;
}

eng::ParticleSystem* CTetrisLevel::cellParticles(int cell) const {
    auto it = stoppedBursts_.find(cell);
    return it == stoppedBursts_.end() ? nullptr : it->second;
}

// The order matters: makeCandy needs the picture list, the shifted cell centres and clip_, and
// CreateFangKuai also needs the preview positions, so all of these are set up before the first
// candy.
bool CTetrisLevel::buildGame() {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    const float x0 = g_vStart.x, designW = g_designSize.width;
    const float panelH = panelHeight();
    model_ = makeModel();

    // Pictures count from 1 and colours from 0, so colour 0 finds 1.png at index 0.
    for (int k = 1; k <= kCandyCount; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "my/bubble/2/%d.png", k);
        candyFiles_.emplace_back(name);
    }

    // The preview grid on the panel's right.
    promptSize_ = panelH * 0.5f * 0.25f;
    // Keys start at 1 in the lower left, run along a row and then go up: row j = 1, column k = 2
    // gets 1 * 4 + 2 + 1 = 7.
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            promptCentres_[j * 4 + k + 1] = {x0 + designW - 80 + k * promptSize_,
                                             viewH - 130 + j * promptSize_};

    // The well's frame: bottom, top and the two sides.
    auto* bottom = eng::Sprite::create(kLinePicture);
    const float wallW = bottom->getContentSize().width, wallH = bottom->getContentSize().height;
    // The line's centre lies half its thickness under the well's floor, so its upper edge meets
    // the floor. The space left below it is split into two button heights.
    const float bottomY = viewH - panelH - kWellHeight - wallH / 2;
    const float buttonH = (bottomY - wallH / 2) / 2;
    const float wellMidY = viewH - panelH - kWellHeight / 2;
    bottom->setPosition(viewW / 2, bottomY);
    addChild(bottom, 1);
    auto* top = eng::Sprite::create(kLinePicture);
    top->setPosition(viewW / 2, viewH - panelH - wallH / 2);
    addChild(top, 1);
    for (float x : {x0, x0 + designW}) {
        auto* side = eng::Sprite::create(kLinePicture);
        side->setPosition(x, wellMidY);
        // The line is stretched along its own length to the well's height and then turned upright,
        // which is why the X scale is the one set.
        if (wallW > 0) side->setScaleX(kWellHeight / wallW);
        side->setRotation(90);
        addChild(side, 1);
    }

    // The controls under the well: the side moves left and right, rotate over drop in the middle.
    struct Place {
        int control;
        const char* picture;
        float w, h, x, y, rotation;
    };
    // The widths, a quarter, a half and a quarter, fill the design width, and a side button is as
    // tall as rotate and drop together. Left reuses the right arrow's picture, turned by 180
    // degrees.
    const Place places[] = {
        {kRotate, "my/btn/xuan_zhuan.png", designW / 2, buttonH, x0 + designW / 2, 1.5f * buttonH, 0},
        {kDrop, "my/btn/down.png", designW / 2, buttonH, x0 + designW / 2, 0.5f * buttonH, 0},
        {kLeft, "my/btn/right.png", designW / 4, 2 * buttonH, x0 + designW / 8, buttonH, 180},
        {kRight, "my/btn/right.png", designW / 4, 2 * buttonH, x0 + designW - designW / 8, buttonH, 0},
    };
    for (const Place& p : places) {
        auto* button = eng::Button::create(p.picture, p.picture);
        button->setScale9Enabled(true);
        button->setContentSize({p.w, p.h});
        button->setPosition(p.x, p.y);
        button->setRotation(p.rotation);
        button->addTouchEventListener(
            [this](eng::Node* sender, eng::Widget::TouchEventType type) { touchEvent(sender, type); });
        addChild(button, 1, kControlNames[p.control]);
        if (p.control == kRotate) {
            // The round arrow would not survive the face's nine-slice stretch: it sits on top at its shape.
            auto* icon = eng::Sprite::create(kRotateIcon);
            const float side = icon->getContentSize().height;
            // Scaled by height, with a cap: a button 60 high gives an icon of 54, while one 100
            // high would give 90 and is held to 72.
            if (side > 0) icon->setScale(std::min(p.h * kIconShare, kIconMaxSide) / side);
            icon->setPosition(p.w / 2, p.h / 2);
            button->addChild(icon, 1, kIconName);
        }
    }

    // Cells, one stopped burst each, then the cells in the clipping node's space.
    for (int r = 1; r <= TetrisModel::kRows; ++r)
        for (int c = 1; c <= TetrisModel::kColumns; ++c)
            cellCentres_[TetrisModel::cellAt(c, r)] = {x0 + 15 + kCellSize * (c - 1),
                                                       bottomY + 15 + kCellSize * (r - 1)};
    // The bursts are made on the layer, so this must run while the centres are still in the
    // layer's space, before the loop below shifts them.
    for (auto& [cell, pos] : cellCentres_) stoppedBursts_[cell] = makeStarBurst(this, pos, 10);
    const eng::Vec2 wellOrigin(x0 + kWellWidth / 2, bottomY + kWellHeight / 2);
    // From here on the well's middle is the origin. Column 1 of row 1 becomes (15 - 225, 15 - 255)
    // = (-210, -240), and row 18 lands at 270, beyond the window's upper edge at 255.
    for (auto& entry : cellCentres_) entry.second = entry.second - wellOrigin;

    // The window the candies show through; rows 18 to 20 lie above it.
    auto* stencil = eng::LayerColor::create({0, 0, 0, 128}, kWellWidth, kWellHeight);
    // Moves the stencil's lower left corner back by half its size, so that the window is centred
    // on the clipping node's origin like the cell centres.
    stencil->setPosition(-kWellWidth / 2, -kWellHeight / 2);
    clip_ = eng::ClippingNode::create(stencil);
    clip_->setAnchorPoint({0.5f, 0.5f});
    clip_->setPosition(viewW / 2, wellMidY);
    clip_->setInverted(false);
    clip_->setAlphaThreshold(1);
    addChild(clip_, 1, "cai_jian");

    // Candies the board starts with (tests), then the first piece.
    for (auto [cell, colour] : model_->landed()) {
        eng::Sprite* candy = makeCandy(colour, cell);
        candy->setName(kLandedName);
        landed_[cell] = candy;
    }

    // This listener handles presses, and releases that come outside play; a release during play is
    // left to gameKey.
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode code, eng::Event*) { onKeyPressed(static_cast<int>(code)); };
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) {
        onKeyReleasedIdle(static_cast<int>(code));
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(keys), this);

    // A model that already has a piece keeps it, and its sprites are stored in the order of its
    // cells, as placePiece expects.
    if (model_->hasPiece()) {
        for (int cell : model_->piece()) falling_.push_back({makeCandy(model_->pieceColour(), cell), cell});
        for (auto& d : falling_) d.sprite->setName(kFallingName);
    } else {
        CreateFangKuai();
    }
    return true;
}

eng::Sprite* CTetrisLevel::makeCandy(int colour, int cell) {
    // The remainder keeps the index inside the picture list, which must not be empty here.
    auto* candy = eng::Sprite::create(candyFiles_[static_cast<size_t>(colour) % candyFiles_.size()]);
    const float w = candy->getContentSize().width;
    if (w > 0) candy->setScale(kCellSize / w);
    candy->setPosition(cellPosition(cell));
    clip_->addChild(candy);
    return candy;
}

// Pairs sprite k with the model's cell k, so falling_ must keep the model's order. It only follows
// the model: call it after a move has been accepted.
void CTetrisLevel::placePiece() {
    const std::vector<int>& cells = model_->piece();
    for (size_t k = 0; k < falling_.size() && k < cells.size(); ++k) {
        falling_[k].cell = cells[k];
        falling_[k].sprite->setPosition(cellPosition(cells[k]));
    }
}

// Promotes the previewed piece to the falling one and draws a new preview. The old preview must be
// read before setNext replaces it; only when there is none, as at the start of an empty game, is
// the falling piece drawn here as well.
void CTetrisLevel::CreateFangKuai() {
    if (isGameOver()) return;
    int type = model_->nextType(), colour = model_->nextColour();
    if (type == TetrisModel::kNoType) {
        type = drawInt(0, TetrisModel::kPieceTypes - 1);
        colour = drawInt(0, kCandyCount - 1);
    }
    // Drawn into a variable before the colour, which fixes the order in which the two random
    // numbers are taken.
    const int nextType = drawInt(0, TetrisModel::kPieceTypes - 1);
    model_->setNext(nextType, drawInt(0, kCandyCount - 1));
    ShowNextPrompt();
    const int offset = TetrisModel::hasOffset(type) ? drawInt(0, 1) : 0;
    // The model checks the room before any sprite is made, so a refused piece leaves falling_
    // untouched.
    if (!model_->spawn(type, colour, offset)) {
        // The stack reaches into the birth rows: no room for the piece.
        endGame(EndReason::StackTop);
        return;
    }
    for (int cell : model_->piece()) {
        eng::Sprite* candy = makeCandy(colour, cell);
        candy->setName(kFallingName);
        falling_.push_back({candy, cell});
    }
}

void CTetrisLevel::ShowNextPrompt() {
    // The map holds plain pointers, so the old sprites are taken off the layer before their
    // entries are dropped.
    for (auto& [key, sprite] : prompt_) sprite->removeFromParent();
    prompt_.clear();
    const int type = model_->nextType();
    if (type == TetrisModel::kNoType) return;
    const int offset = TetrisModel::hasOffset(type) ? drawInt(0, 1) : 0;
    for (int key : TetrisModel::previewKeys(type, offset)) {
        auto* candy =
            eng::Sprite::create(candyFiles_[static_cast<size_t>(model_->nextColour()) % candyFiles_.size()]);
        const float w = candy->getContentSize().width;
        if (w > 0) candy->setScale(promptSize_ / w);
        candy->setPosition(previewPosition(key));
        addChild(candy, 2, "prompt");
        prompt_[key] = candy;
    }
}

// The model tests and applies the turn; the sprites move only if it agrees. False means that
// nothing changed, either because the game is not being played or because the model refused.
// LeftMove and RightMove work the same way.
bool CTetrisLevel::XuanZhuan() {
    if (!isPlaying() || !model_->rotate()) return false;
    placePiece();
    return true;
}

bool CTetrisLevel::LeftMove() {
    if (!isPlaying() || !model_->shift(-1)) return false;
    placePiece();
    return true;
}

bool CTetrisLevel::RightMove() {
    if (!isPlaying() || !model_->shift(1)) return false;
    placePiece();
    return true;
}

// Only tells the model to drop fast. The sprites move later, as gameTick runs the fall steps.
void CTetrisLevel::DownMove() {
    if (isPlaying()) model_->dropFast();
}

void CTetrisLevel::MoveComplete() { CheckCandyMove(); }

// Takes one fall step and passes its outcome on. A landing starts the settling chain, which may
// already have ended the game or made the next piece by the time this returns, since no animation
// is needed when no row is full.
bool CTetrisLevel::CheckCandyMove() {
    TetrisModel::Fall fall = model_->fall();
    switch (fall.outcome) {
    case TetrisModel::FallOutcome::None: return true;
    case TetrisModel::FallOutcome::Moved: placePiece(); return true;
    case TetrisModel::FallOutcome::Landed: break;
    }
    // The sprites are handed over before the rows are checked, because CheckCandyDestroy looks for
    // them in landed_.
    for (const tagDownParam& d : falling_) {
        d.sprite->setName(kLandedName);
        landed_.emplace(d.cell, d.sprite);
    }
    falling_.clear();
    CheckCandyDestroy(fall.touchedRows);
    return false;
}

// Clears the full ones among the touched rows, or goes straight on to CheckGameOver if there are
// none. The cells leave the model and landed_ at once, while their sprites live on in cleared
// until they have shrunk to nothing.
void CTetrisLevel::CheckCandyDestroy(const std::vector<int>& rows) {
    const std::vector<int> full = model_->fullRows(rows);
    if (full.empty()) {
        CheckGameOver();
        return;
    }
    PlaySoundAndMusic(kSoundHit);
    ++settling_;
    std::vector<eng::Sprite*> cleared;
    for (int cell : model_->clearRows(full)) {
        if (eng::ParticleSystem* burst = cellParticles(cell)) burst->resetSystem();
        auto it = landed_.find(cell);
        if (it == landed_.end()) continue;
        cleared.push_back(it->second);
        landed_.erase(it);
    }
    // Runs when the shrinking is over. The rows are captured by value because the drop needs them
    // after this method has returned. The count goes down here and up again in moveCandies, so it
    // stays balanced from step to step.
    eng::AnimationGroup group([this, cleared, full] {
        for (eng::Sprite* candy : cleared) candy->removeFromParent();
        --settling_;
        dropRows(full);
    });
    for (eng::Sprite* candy : cleared) group.run(candy, eng::ScaleTo::create(kSettleSeconds, 0));
    // Meant for a clear that found no sprites, where no action would finish and carry the chain
    // on.
    group.runIfEmpty();
    const int points = TetrisModel::rowPoints(static_cast<int>(full.size()));
    // The rows of one landing are scored together, and the points count at once instead of waiting
    // for the animation.
    awarded_ += points;
    AddScoreAction(points);
}

void CTetrisLevel::dropRows(const std::vector<int>& full) {
    moveCandies(model_->dropRows(full), [this] { CheckGameOver(); });
}

void CTetrisLevel::moveCandies(const std::vector<TetrisModel::CellMove>& moves, std::function<void()> then) {
    // All moving candies are lifted out of landed_ before any is put back, since one may enter a
    // cell that another is leaving. In a raise, a candy going from row 1 to row 2 would otherwise
    // overwrite the entry of the row 2 candy before that one had moved on.
    std::vector<std::pair<eng::Sprite*, int>> moving;
    for (const auto& m : moves) {
        auto it = landed_.find(m.from);
        if (it == landed_.end()) continue;
        moving.push_back({it->second, m.to});
        landed_.erase(it);
    }
    for (auto [candy, to] : moving) landed_[to] = candy;
    ++settling_;
    eng::AnimationGroup group([this, then = std::move(then)] {
        --settling_;
        then();
    });
    for (auto [candy, to] : moving) {
        // Ends whatever the candy was still running, so that no older action competes with this
        // move.
        candy->stopAllActions();
        group.run(candy, eng::EaseBackOut::create(eng::MoveTo::create(kSettleSeconds, cellPosition(to))));
    }
    group.runIfEmpty();
}

// Chooses what follows a settled board, so it does more than test for the end. Each path through a
// landing comes here once its clearing and dropping are done.
void CTetrisLevel::CheckGameOver() {
    switch (model_->afterSettling()) {
    case TetrisModel::Next::GameOver: endGame(EndReason::StackTop); return;
    case TetrisModel::Next::NewPiece: CreateFangKuai(); return;
    case TetrisModel::Next::Raise: raiseStack(); return;
    }
}

// The new row is added only when the raised candies have arrived, by which time they have left the
// bottom row to it.
void CTetrisLevel::raiseStack() {
    moveCandies(model_->raiseStack(), [this] { addBottomRow(); });
}

// Draws the random choices here and lets the model turn them into cells, then makes a sprite for
// each candy it returns. The next piece is made at once, while the new row is still growing in.
void CTetrisLevel::addBottomRow() {
    const int count = drawInt(TetrisModel::kMinRowCandies, TetrisModel::kMaxRowCandies);
    std::vector<TetrisModel::RowDraw> draws;
    for (int i = 0; i < count; ++i) {
        const int colour = drawInt(0, kCandyCount - 1);
        // The range shrinks by one with each candy, 0 to 14 and then 0 to 13, matching the number
        // of columns still free in a well of 15.
        draws.push_back({colour, drawInt(0, TetrisModel::kColumns - 1 - i)});
    }
    for (const TetrisModel::RowCandy& c : model_->addBottomRow(draws)) {
        eng::Sprite* candy = makeCandy(c.colour, c.cell);
        candy->setName(kLandedName);
        // The new row grows in from nothing.
        const float full = candy->getScale();
        candy->setScale(0);
        candy->runAction(eng::ScaleTo::create(kNewRowPopSeconds, full));
        landed_[c.cell] = candy;
    }
    CreateFangKuai();
}

// A due fall step is taken before the raise timer advances. The timer moves no candy itself: the
// stack rises only when CheckGameOver is told to raise it after a landing.
void CTetrisLevel::gameTick(float dt) {
    if (model_->tickFall(dt)) MoveComplete();
    model_->tickRaise(dt);
}

// A tap acts on release, so a side control moves the piece once at its end, in addition to any
// repeats while it was held. A cancelled touch restores the look and stops the repeat without a
// move.
void CTetrisLevel::touchEvent(eng::Node* sender, eng::Widget::TouchEventType type) {
    const int control = controlNamed(sender->getName());
    switch (type) {
    case eng::Widget::TouchEventType::BEGAN:
        PlaySoundAndMusic(kSoundClick);
        tint(sender, kPressedTint);
        if (control == kLeft)
            hold_.left = true;
        else if (control == kRight)
            hold_.right = true;
        // Started for whichever control is pressed, but longPress moves the piece only when hold_
        // gives a direction. One key serves all four controls, so an end or a cancel on any of
        // them stops the timer.
        schedule([this](float dt) { longPress(dt); }, kRepeatKey, TetrisHold::kRepeatSeconds);
        return;
    case eng::Widget::TouchEventType::ENDED:
        tint(sender, kNormalTint);
        switch (control) {
        case kRotate: XuanZhuan(); break;
        case kLeft:
            hold_.left = false;
            LeftMove();
            break;
        case kRight:
            hold_.right = false;
            RightMove();
            break;
        case kDrop: DownMove(); break;
        default: break;
        }
        hold_.reset();
        unschedule(kRepeatKey);
        return;
    case eng::Widget::TouchEventType::CANCELED:
        tint(sender, kNormalTint);
        if (control == kLeft)
            hold_.left = false;
        else if (control == kRight)
            hold_.right = false;
        hold_.reset();
        unschedule(kRepeatKey);
        return;
    case eng::Widget::TouchEventType::MOVED: return;
    }
}

void CTetrisLevel::longPress(float dt) {
    if (!isPlaying()) return; // the hold stands still behind the dialog
    // The sign gives the direction, negative for left and positive for right; zero means that no
    // step is due in this call.
    const int dx = hold_.repeat(dt);
    if (dx < 0)
        LeftMove();
    else if (dx > 0)
        RightMove();
}

int CTetrisLevel::controlForKey(int keyCode) {
    switch (static_cast<eng::KeyCode>(keyCode)) {
    case eng::KeyCode::KEY_UP_ARROW: return kRotate;
    case eng::KeyCode::KEY_DOWN_ARROW: return kDrop;
    case eng::KeyCode::KEY_LEFT_ARROW: return kLeft;
    case eng::KeyCode::KEY_RIGHT_ARROW: return kRight;
    default: return -1;
    }
}

// Claims the four arrow keys, whose click touchEvent already plays when the press begins.
bool CTetrisLevel::clicksOwnKey(int keyCode) const { return controlForKey(keyCode) >= 0; }

void CTetrisLevel::onKeyPressed(int keyCode) {
    const int control = controlForKey(keyCode);
    // The test for a negative control comes first because control indexes keyDown_. A key already
    // down is ignored, so repeated press events do not restart the hold.
    if (control < 0 || !isPlaying() || keyDown_[control]) return;
    if (eng::Node* button = getChildByName(kControlNames[control])) {
        keyDown_[control] = true;
        touchEvent(button, eng::Widget::TouchEventType::BEGAN);
    }
}

// Finishes an arrow key as a lifted finger would: the ENDED phase makes the move and stops the
// repeat. Clearing keyDown_ lets the next press through.
void CTetrisLevel::gameKey(int keyCode) {
    const int control = controlForKey(keyCode);
    if (control < 0) return;
    eng::Node* button = getChildByName(kControlNames[control]);
    if (!button) return;
    // A release without its press (a scripted key) is a whole tap.
    if (!keyDown_[control]) touchEvent(button, eng::Widget::TouchEventType::BEGAN);
    keyDown_[control] = false;
    touchEvent(button, eng::Widget::TouchEventType::ENDED);
}

void CTetrisLevel::onKeyReleasedIdle(int keyCode) {
    // A key let go behind the dialog acts on nothing, like a finger slid off its button.
    const int control = controlForKey(keyCode);
    // During play this returns at once and leaves the key to gameKey, so a single release is not
    // handled twice. Outside play the cancel also clears the button's tint and its repeat.
    if (control < 0 || isPlaying() || !keyDown_[control]) return;
    keyDown_[control] = false;
    if (eng::Node* button = getChildByName(kControlNames[control]))
        touchEvent(button, eng::Widget::TouchEventType::CANCELED);
}

bool CTetrisLevel::applyMove(std::string_view move) {
    switch (parseTetrisMove(move)) {
    case TetrisMove::Left: return LeftMove();
    case TetrisMove::Right: return RightMove();
    case TetrisMove::Rotate: return XuanZhuan();
    case TetrisMove::Drop:
        // DownMove returns nothing, so whether there is a piece to drop is checked here to give
        // the caller an answer.
        if (!model_->hasPiece()) return false;
        DownMove();
        return true;
    case TetrisMove::None: break;
    }
    // The length is passed along with the text because a string_view need not end in a null
    // character.
    ENG_LOGW("tetris", "unknown move \"%.*s\" (left, right, rotate, down)", static_cast<int>(move.size()),
             move.data());
    return false;
}

} // namespace tg
