/*
 * Runs the match board, with MatchModel holding the candies and the sprites following it through
 * animations. A swap that makes a match starts a removal, its end calls CandyDown, and the landing
 * calls CheckAllCandyDestroy, which may start the next removal; the chain goes on until the board
 * has no bombs or lines to clear. The callbacks at the ends of animations carry this chain, so a
 * path that starts none must call the next step itself. Busy cells and open swaps, both kept in
 * the model, hold back falls and hints while something moves.
 */
#include "games/match/CMatchLevel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"

namespace tg {

using candy::centreOf;
using candy::drawShared;
using candy::kNoCell;

namespace {

const char* const kColourBombPicture = "my/bubble/1/xx.png";
const char* const kBombPicture = "my/bubble/1/zha_dan.png";
const char* const kFramePicture = "my/btn/link_k.png";
constexpr int kBlinkTag = 11; // the colour bomb's endless blink
constexpr int kSwapTag = 12;  // the moves of a swap, stopped when it is abandoned
constexpr int kHintTag = 13;  // the hint's pulse
constexpr int kFrameZ = 1;    // under the candies

// Lets an action be tagged inside the expression that builds it, before it runs, so that it can be
// found and stopped by tag later.
eng::ActionPtr tagged(eng::ActionPtr action, int tag) {
    action->setTag(tag);
    return action;
}

} // namespace

// The two candies of a swap; once abandoned, its remaining callbacks do nothing.
struct CMatchLevel::Swap {
    int g, s; // the touched cell and the selected cell
    // Cleared on success, on return and on abandonment alike; each callback tests it first.
    bool alive = true;
};

eng::Scene* CMatchLevel::createScene() { return createLevelScene<CMatchLevel>(); }

CMatchLevel* CMatchLevel::create() { return eng::createNode<CMatchLevel>(); }

CMatchLevel::CMatchLevel() : CLevelFrame(kGameMatch) {}

// Ignores the cell: any picture in play may appear anywhere when the board is first filled.
int CMatchLevel::fillKind(int) { return model_.pictures().anyKind(drawShared); }

bool CMatchLevel::buildGame() {
    select_ = {};
    InitPPGame();
    CreateKuang();

    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    addGameListener(std::move(touches));
    auto keys = eng::EventListenerKeyboard::create();
    // Any key counts as activity: it removes the hint and restarts the idle time.
    keys->onKeyPressed = [this](eng::KeyCode, eng::Event*) { stopHint(); };
    addGameListener(std::move(keys));
    return true;
}

// Opens the board and drops in the first candies. Their landing runs the first board check, so
// lines that happen to be in the opening fill are cleared like any others.
void CMatchLevel::InitPPGame() {
    // A dropping candy is busy, as in a fall: a swap must not pull it out of its drop.
    board_.open(this, model_,
                {.kindOf = [this](int cell) { return fillKind(cell); },
                 .make = [this](int candy, int kind, eng::Vec2 at) { return makeCandy(candy, kind, at); },
                 .busyWhileDropping = true,
                 .landed = [this] { CheckAllCandyDestroy(); }});
    frame_ = eng::Sprite::create(kFramePicture);
    frame_->setVisible(false);
    board_.window()->addChild(frame_, kFrameZ, "draw");
}

void CMatchLevel::CreateKuang() { board_.layCheckerboard(); }

// For ordinary candies `kind` is an index into the pictures in play, so the two special kinds must
// be dealt with before the lookup. Specials keep their natural size, which is why code that
// restores a scale tests for a negative kind.
eng::Sprite* CMatchLevel::makeCandy(int candy, int kind, eng::Vec2 at) {
    if (kind == kColourBombKind) {
        eng::Sprite* sprite = board_.add(candy, kColourBombPicture, at, candy::kCandyZ);
        blink(sprite);
        return sprite;
    }
    if (kind == kBombKind) return board_.add(candy, kBombPicture, at, candy::kCandyZ);
    eng::Sprite* sprite =
        board_.add(candy, CandyPictures::path(model_.pictures().inPlay()[kind]), at, candy::kCandyZ);
    sprite->setScale(candyScale_);
    return sprite;
}

void CMatchLevel::blink(eng::Sprite* candy) {
    candy->runAction(tagged(eng::RepeatForever::create(eng::Sequence::create(
                                eng::FadeOut::create(kBlinkSeconds), eng::FadeIn::create(kBlinkSeconds))),
                            kBlinkTag));
}

void CMatchLevel::ShowLizi(eng::Vec2 boardPoint) { board_.burstAt(boardPoint); }

// Points grow with the position in the list, starting at 5: three cells give 5 + 6 + 7 = 18. A
// cell without a candy still takes its position's points but starts no animation. Each cleared
// cell stays busy until its candy's removal is over.
int CMatchLevel::removeCells(const std::vector<int>& cells, eng::AnimationGroup& group) {
    int points = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int cell = cells[i];
        points += static_cast<int>(i) + 5;
        if (!model_.hasCandy(cell)) continue;
        model_.addBusy(cell);
        ShowLizi(centreOf(cell));
        board_.remove(model_, cell, group, [this, cell] { model_.removeBusy(cell); });
    }
    return points;
}

// Bombs go first, then lines, and only a board with neither is tested for a possible move. Each
// removal returns at once; the fall after it brings control back here.
void CMatchLevel::CheckAllCandyDestroy() {
    if (CheckZhaDan()) return;
    const std::vector<int> lines = model_.linesOnBoard();
    if (lines.empty()) {
        CheckAllCandyDestroy2();
        return;
    }
    PlaySoundAndMusic(kSoundHit);
    eng::AnimationGroup group([this] { CandyDown(); });
    AddScoreAction(removeCells(lines, group));
}

// True means that a removal has started whose end calls CandyDown, so the caller must not start
// another one.
bool CMatchLevel::CheckZhaDan() {
    const std::vector<int> cells = model_.bombCells();
    if (cells.empty()) return false;
    PlaySoundAndMusic(kSoundHit);
    eng::AnimationGroup group([this] { CandyDown(); });
    AddScoreAction(removeCells(cells, group));
    return true;
}

// On a board without a move the model turns one candy into a colour bomb. The sprite already
// stands there, so it only gets the new picture and the blink.
void CMatchLevel::CheckAllCandyDestroy2() {
    if (model_.hasMove()) return;
    const int cell = model_.rescue(drawShared);
    if (cell == kNoCell) return; // nothing on the board yet: the next board check tries again
    if (eng::Sprite* sprite = candySprite(model_.cell(cell).candy)) {
        sprite->setTexture(kColourBombPicture);
        blink(sprite);
    }
}

// Refills the board after a removal or a swap. With a swap open it does nothing, because the
// swap's two candies are away from the cells the model has them in.
void CMatchLevel::CandyDown() {
    if (!model_.swaps().empty()) return; // the swap's end runs the fall again
    const std::vector<MatchModel::Fall> falls = model_.fall(score(), drawShared);
    if (falls.empty()) {
        // Nothing to fill and nothing moving: the board has come to rest here, not at a fall's end. A
        // board check that ran earlier may have seen candies of a swap standing exchanged, so test the
        // board as it is now.
        if (model_.busy().empty()) CheckAllCandyDestroy();
        return;
    }
    board_.showFall(
        model_, falls, [this](int candy, int kind, eng::Vec2 at) { return makeCandy(candy, kind, at); },
        eng::easeBounceOut, [this] { CheckAllCandyDestroy(); });
}

// --- touches and swaps ---

bool CMatchLevel::onTouchBegan(eng::Touch* touch) {
    // Comes before the touch is handled, so that no hint pulse is still changing a candy's scale
    // when a swap starts its own.
    stopHint();
    touchBegan(board_.cellUnder(convertTouchToNodeSpace(touch)));
    return true;
}

void CMatchLevel::onTouchEnded(eng::Touch* touch) {
    touchEnded(board_.cellUnder(convertTouchToNodeSpace(touch)));
}

// Takes a cell rather than a touch so that applyMove can play a tap the same way.
void CMatchLevel::touchBegan(int cell) { select_.began(cell, model_); }

void CMatchLevel::touchEnded(int cell) {
    const MatchSelection::Result r = select_.ended(cell, model_);
    switch (r.outcome) {
    case MatchSelection::Outcome::Nothing: return;
    case MatchSelection::Outcome::Select: select(r.cell); return;
    case MatchSelection::Outcome::Swap: startSwap(r.cell, r.other); return;
    }
}

// Only shows the frame; the selected cell itself is kept in select_.
void CMatchLevel::select(int cell) {
    frame_->setPosition(centreOf(cell));
    frame_->setVisible(true);
}

// Does not check its cells: callers must pass two neighbours that can be picked. The model still
// has both candies in their old cells during this animation; resolveSwap exchanges them.
void CMatchLevel::startSwap(int g, int s) {
    frame_->setVisible(false);
    // Both cells and the swap are entered before the sprites are looked up, so that abandonSwap
    // finds something to undo if one is missing.
    model_.addBusy(g);
    model_.addBusy(s);
    model_.addSwap(g, s);
    PlaySoundAndMusic(kSoundClick);
    select_.selected = -1;
    auto swap = std::make_shared<Swap>(Swap{g, s});
    const float big = candyScale_ + 0.2f;

    eng::Sprite* fromS = candySprite(model_.cell(s).candy);
    eng::Sprite* fromG = candySprite(model_.cell(g).candy);
    if (!fromS || !fromG) return abandonSwap(swap);
    // Each candy moves onto the other's cell and pulses; the touched one's pulse leads to the resolve.
    fromS->runAction(tagged(
        eng::Spawn::create(eng::MoveTo::create(kSwapSeconds, centreOf(g)),
                           eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, big),
                                                 eng::CallFuncN::create([this, swap](eng::Node* node) {
                                                     if (!swap->alive) return;
                                                     // The candy may have gone while it was growing; the
                                                     // swap is then dropped instead of continuing with
                                                     // one candy.
                                                     if (!model_.hasCandy(swap->s)) return abandonSwap(swap);
                                                     // This follow-up is a new action and needs the tag
                                                     // again, or abandonSwap could not stop it.
                                                     node->runAction(tagged(
                                                         eng::ScaleTo::create(kPulseSeconds, candyScale_),
                                                         kSwapTag));
                                                 }))),
        kSwapTag));
    fromG->runAction(
        tagged(eng::Spawn::create(eng::MoveTo::create(kSwapSeconds, centreOf(s)),
                                  eng::Sequence::create(
                                      eng::ScaleTo::create(kPulseSeconds, big),
                                      eng::CallFuncN::create([this, swap](eng::Node* node) {
                                          if (!swap->alive) return;
                                          if (!model_.hasCandy(swap->g)) return abandonSwap(swap);
                                          node->runAction(tagged(
                                              eng::Sequence::create(
                                                  eng::ScaleTo::create(kPulseSeconds, candyScale_),
                                                  eng::CallFunc::create([this, swap] { resolveSwap(swap); })),
                                              kSwapTag));
                                      }))),
               kSwapTag));
}

void CMatchLevel::resolveSwap(const std::shared_ptr<Swap>& swap) {
    if (!swap->alive) return;
    const int g = swap->g, s = swap->s;
    if (!model_.hasCandy(g) || !model_.hasCandy(s)) return abandonSwap(swap);
    // Exchanged before the test because CheckCabdyDestroy looks for lines on the board as it would
    // be after the swap.
    model_.exchange(g, s);
    if (CheckCabdyDestroy(g, s)) {
        model_.removeBusy(g);
        model_.removeBusy(s);
        // The swap has to be closed before the removal ends, since CandyDown returns early while
        // any swap is open.
        model_.removeSwap(g, s);
        swap->alive = false;
        return;
    }
    returnSwap(swap);
}

// The model has been exchanged by now: the candy recorded in g came from s and stands on g. So inG
// travels to s and inS to g, each back to its start.
void CMatchLevel::returnSwap(const std::shared_ptr<Swap>& swap) {
    PlaySoundAndMusic(kSoundClick);
    const int g = swap->g, s = swap->s;
    const float big = candyScale_ + 0.2f;
    eng::Sprite* inG = candySprite(model_.cell(g).candy);
    eng::Sprite* inS = candySprite(model_.cell(s).candy);
    if (!inG || !inS) return abandonSwap(swap);
    // Back to where they came from; the records follow when both have arrived.
    auto back = [this, swap, big](eng::Vec2 to, int cell, bool last) {
        return tagged(
            eng::Spawn::create(
                eng::MoveTo::create(kSwapSeconds, to),
                eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, big),
                                      eng::CallFuncN::create([this, swap, cell, last](eng::Node* node) {
                                          if (!swap->alive) return;
                                          if (!model_.hasCandy(cell)) return abandonSwap(swap);
                                          eng::ActionPtr shrink =
                                              eng::ScaleTo::create(kPulseSeconds, candyScale_);
                                          // Only one of the two candies finishes the return. If
                                          // both did, the second exchange would undo the first.
                                          if (last)
                                              shrink = eng::Sequence::create(
                                                  std::move(shrink), eng::CallFunc::create([this, swap] {
                                                      if (!swap->alive) return;
                                                      const int a = swap->g, b = swap->s;
                                                      if (!model_.hasCandy(a) || !model_.hasCandy(b))
                                                          return abandonSwap(swap);
                                                      model_.exchange(a, b);
                                                      model_.removeBusy(a);
                                                      model_.removeBusy(b);
                                                      model_.removeSwap(a, b);
                                                      swap->alive = false;
                                                      // Falls held back while this swap was open can run
                                                      // now.
                                                      CandyDown();
                                                  }));
                                          node->runAction(tagged(std::move(shrink), kSwapTag));
                                      }))),
            kSwapTag);
    };
    inG->runAction(back(centreOf(s), g, false));
    inS->runAction(back(centreOf(g), s, true));
}

// Safe to call from several callbacks, as only the first call gets past the test of `alive`. It
// can come before or after the model's exchange; either way each remaining candy is put on the
// cell where the model has it.
void CMatchLevel::abandonSwap(const std::shared_ptr<Swap>& swap) {
    if (!swap->alive) return;
    swap->alive = false;
    frame_->setVisible(false);
    select_.selected = -1;
    // Only this swap's cells are released: other swaps and falls keep theirs, so a falling candy never
    // becomes pickable. A candy of the swap that is left goes straight back onto its cell.
    for (int cell : {swap->g, swap->s}) {
        model_.removeBusy(cell);
        if (!model_.hasCandy(cell)) continue;
        if (eng::Sprite* sprite = candySprite(model_.cell(cell).candy)) {
            // Stops only the swap's actions; a colour bomb goes on blinking under its own tag.
            sprite->stopAllActionsByTag(kSwapTag);
            sprite->setPosition(centreOf(cell));
            sprite->setScale(model_.kind(cell) < 0 ? 1.0f : candyScale_);
        }
    }
    // Has to precede CandyDown, which would otherwise find this swap still open and return.
    model_.removeSwap(swap->g, swap->s);
    CandyDown();
}

// Tests the two exchanged cells and starts the removals they cause. False means that nothing was
// removed, and resolveSwap then sends the candies back.
bool CMatchLevel::CheckCabdyDestroy(int a, int b) {
    // A colour bomb in the swap decides the result alone; lines made by the same swap are left to
    // the board check after the fall.
    const std::vector<int> bomb = model_.colourBombCells(a, b);
    if (!bomb.empty()) {
        PlaySoundAndMusic(kSoundHit);
        eng::AnimationGroup group([this] { CandyDown(); });
        AddScoreAction(removeCells(bomb, group));
        return true;
    }
    // Both cells share one group, so two lines made by one swap lead to a single fall.
    eng::AnimationGroup group([this] { CandyDown(); });
    bool removed = false;
    for (int cell : {a, b}) {
        std::vector<int> line;
        model_.CheckSameCabdy(&line, cell);
        // `line` does not contain the cell itself: two others plus this one make the minimum of
        // three. The cell is added last and so earns the most points of its line.
        if (line.size() < 2) continue;
        line.push_back(cell);
        PlaySoundAndMusic(kSoundHit);
        AddScoreAction(removeCells(line, group));
        removed = true;
    }
    return removed;
}

// The blink and the hint loop without end, so they are left out; otherwise a board with a colour
// bomb would never count as settled.
bool CMatchLevel::settled() const {
    return model_.busy().empty() && model_.swaps().empty() && board_.still({kBlinkTag, kHintTag});
}

void CMatchLevel::gameKey(int keyCode) {
    const auto key = static_cast<eng::KeyCode>(keyCode);
    if (key == eng::KeyCode::KEY_ENTER || key == eng::KeyCode::KEY_SPACE) {
        // A tap on the cursor's cell: the first selects, a neighbour's swaps, as fingers do.
        applyMove("tap " + std::to_string(board_.cursorCell()));
    } else {
        board_.moveCursor(key);
    }
}

// Idle time adds up only while the board rests, and any movement sets it back to zero. While a
// hint shows, there is nothing to count.
void CMatchLevel::gameTick(float dt) {
    if (hint_) return;
    if (!settled()) {
        idleSeconds_ = 0;
        return;
    }
    idleSeconds_ += dt;
    if (idleSeconds_ >= kHintAfterSeconds) showHint();
}

// Tells how long gameTick can be left out. An unsettled board gives 0 because only the tick
// notices when it comes to rest. With a wait of 5 seconds and 3.5 already counted, the answer is
// 1.5.
double CMatchLevel::secondsGameTickStaysIdle() const {
    if (hint_) return kNoGameTick;
    return settled() ? std::max(0.0, double(kHintAfterSeconds) - double(idleSeconds_)) : 0;
}

void CMatchLevel::showHint() {
    // A board without a move gets its colour bomb (the move test's rescue), which shows itself: no hint.
    hint_ = model_.findMove();
    if (!hint_) {
        // Without this reset the search for a move would be repeated on every tick.
        idleSeconds_ = 0;
        return;
    }
    for (int cell : {hint_->first, hint_->second}) {
        eng::Sprite* sprite = candySprite(model_.cell(cell).candy);
        if (!sprite) continue;
        // The pulse swings around the candy's present scale, so it suits ordinary and special
        // candies alike. No swap is scaling it at this point, since hints start only on a settled
        // board.
        const float base = sprite->getScale();
        eng::ActionPtr pulse = eng::RepeatForever::create(eng::Sequence::create(
            eng::EaseSineInOut::create(eng::ScaleTo::create(kHintPulseSeconds, base * (1 + kHintGrowth))),
            eng::EaseSineInOut::create(eng::ScaleTo::create(kHintPulseSeconds, base))));
        // It loops on a board at rest: it shows on the ambient ticks only, in whole pixels.
        pulse->setAmbient(true);
        sprite->runAction(tagged(std::move(pulse), kHintTag));
    }
}

void CMatchLevel::stopHint() {
    idleSeconds_ = 0;
    if (!hint_) return;
    for (int cell : {hint_->first, hint_->second}) {
        eng::Sprite* sprite = candySprite(model_.cell(cell).candy);
        // The cell may have lost its candy or received another since the hint began; only a candy
        // that carries the pulse is touched.
        if (!sprite || !sprite->getActionByTag(kHintTag)) continue;
        sprite->stopAllActionsByTag(kHintTag);
        // The pulse can stop at any size between its two ends, so the resting scale is set
        // outright.
        sprite->setScale(model_.kind(cell) < 0 ? 1.0f : candyScale_);
    }
    // Lets gameTick count again towards the next hint.
    hint_.reset();
}

// Plays a written move. The hint goes even if the text turns out to be no move.
bool CMatchLevel::applyMove(std::string_view text) {
    stopHint();
    const std::optional<MatchMove> move = parseMatchMove(text);
    if (!move) {
        ENG_LOGW("match", "unknown move \"%.*s\"", static_cast<int>(text.size()), text.data());
        return false;
    }
    // A tap is a touch that begins and ends on the same cell. Two taps on neighbours therefore
    // select and then swap; the result is true for either one.
    if (move->kind == MatchMove::Kind::Tap) {
        if (!model_.canPick(move->cell)) return false;
        touchBegan(move->cell);
        touchEnded(move->cell);
        return true;
    }
    const int g = move->cell, s = move->other;
    // These tests stand in for the ones select_ makes for touches, since a written swap goes
    // straight to startSwap.
    if (!model_.canPick(g) || !model_.canPick(s) || !isSideNeighbour(s, g)) return false;
    startSwap(g, s);
    return true;
}

} // namespace tg
