#include "games/match/CMatchLevel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Slider.h"
#include "games/candy/CandyBoardView.h"

namespace tg {

using candy::cellCentre;
using candy::kCellCount;
using candy::kNoCell;
using candy::toVec;

namespace {

const char* const kColourBombPicture = "my/bubble/1/xx.png";
const char* const kBombPicture = "my/bubble/1/zha_dan.png";
const char* const kFramePicture = "my/btn/link_k.png";
const char* const kCandyName = "candy";
const char* const kLeavingName = "gone";              // a removed candy while it shrinks away
constexpr int kBlinkTag = 11;                         // the colour bomb's endless blink
constexpr int kSwapTag = 12;                          // the moves of a swap, stopped when it is abandoned
constexpr int kHintTag = 13;                          // the hint's pulse
constexpr int kFrameZ = 1, kCandyZ = 2, kBurstZ = 10; // the checkerboard squares are at 0

int drawShared(int lo, int hi) { return eng::Random::shared().uniformInt(lo, hi); }

eng::Vec2 centreOf(int cell) { return toVec(cellCentre(cell)); }

std::string picturePath(int number) {
    char path[32];
    std::snprintf(path, sizeof path, "my/bubble/1/%d.png", number);
    return path;
}

eng::ActionPtr tagged(eng::ActionPtr action, int tag) {
    action->setTag(tag);
    return action;
}

} // namespace

// The two candies of a swap; once abandoned, its remaining callbacks do nothing.
struct CMatchLevel::Swap {
    int g, s; // the touched cell and the selected cell
    bool alive = true;
};

eng::Scene* CMatchLevel::createScene() { return createLevelScene<CMatchLevel>(); }

CMatchLevel* CMatchLevel::create() { return eng::createNode<CMatchLevel>(); }

CMatchLevel::CMatchLevel() : CLevelFrame(kGameMatch) {}

eng::Sprite* CMatchLevel::candySprite(int candy) const {
    auto it = m_candies.find(candy);
    return it == m_candies.end() ? nullptr : it->second;
}

int CMatchLevel::fillKind(int) {
    return drawShared(0, static_cast<int>(m_model.pictures().inPlay().size()) - 1);
}

bool CMatchLevel::buildGame() {
    m_select = {};
    InitPPGame();
    candy::CreateKuang(m_pWindow);

    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    addGameListener(std::move(touches));
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode, eng::Event*) { stopHint(); };
    addGameListener(std::move(keys));
    return true;
}

void CMatchLevel::InitPPGame() {
    const float barHeight = timeBar() ? timeBar()->getContentSize().height : 0;
    m_pWindow = candy::makeBoardWindow(this, panelHeight(), barHeight);
    m_boardCentre = m_pWindow->getPosition();
    m_bursts = std::make_unique<StarBurstPool>(this, kBurstZ);
    m_cursor.attach(this, {candy::kPitch, candy::kPitch}, kBurstZ + 1);
    m_cursor.show(m_boardCentre + centreOf(candy::cellAt(m_cursor.row(), m_cursor.column() + 1)));

    m_model.pictures().chooseStart(drawShared);
    eng::AnimationGroup fill([this] { CheckAllCandyDestroy(); });
    for (int cell = 1; cell <= kCellCount; ++cell) {
        const int kind = fillKind(cell);
        const int id = m_model.place(cell, kind);
        eng::Sprite* sprite = makeCandy(id, kind, toVec(candy::spawnPoint(cell)));
        // Busy while it drops in, as in a fall: a swap must not pull a candy out of its drop.
        m_model.addBusy(cell);
        fill.run(sprite, eng::Sequence::create(
                             eng::EaseBounceOut::create(eng::MoveTo::create(kFillSeconds, centreOf(cell))),
                             eng::CallFunc::create([this, cell] { m_model.removeBusy(cell); })));
    }

    m_pFrame = eng::Sprite::create(kFramePicture);
    m_pFrame->setVisible(false);
    m_pWindow->addChild(m_pFrame, kFrameZ, "draw");
}

eng::Sprite* CMatchLevel::makeCandy(int candy, int kind, eng::Vec2 at) {
    eng::Sprite* sprite = nullptr;
    if (kind == kColourBombKind) {
        sprite = eng::Sprite::create(kColourBombPicture);
        blink(sprite);
    } else if (kind == kBombKind) {
        sprite = eng::Sprite::create(kBombPicture);
    } else {
        sprite = eng::Sprite::create(picturePath(m_model.pictures().inPlay()[kind]));
        sprite->setScale(m_fCandyScale);
    }
    sprite->setPosition(at);
    m_pWindow->addChild(sprite, kCandyZ, kCandyName);
    m_candies[candy] = sprite;
    return sprite;
}

void CMatchLevel::blink(eng::Sprite* candy) {
    candy->runAction(tagged(eng::RepeatForever::create(eng::Sequence::create(
                                eng::FadeOut::create(kBlinkSeconds), eng::FadeIn::create(kBlinkSeconds))),
                            kBlinkTag));
}

void CMatchLevel::ShowLizi(eng::Vec2 boardPoint) { m_bursts->burstAt(boardPoint + m_boardCentre); }

int CMatchLevel::removeCells(const std::vector<int>& cells, eng::AnimationGroup& group) {
    int points = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int cell = cells[i];
        points += static_cast<int>(i) + 5;
        if (!m_model.hasCandy(cell)) continue;
        const int id = m_model.take(cell);
        eng::Sprite* sprite = candySprite(id);
        m_candies.erase(id);
        m_model.addBusy(cell);
        ShowLizi(centreOf(cell));
        if (!sprite) continue;
        sprite->setName(kLeavingName);
        group.run(sprite, eng::Sequence::create(eng::ScaleTo::create(kRemoveSeconds, 0),
                                                eng::CallFuncN::create([this, cell](eng::Node* node) {
                                                    m_model.removeBusy(cell);
                                                    // Gone once the group has counted it.
                                                    node->runAction(eng::RemoveSelf::create());
                                                })));
    }
    return points;
}

void CMatchLevel::CheckAllCandyDestroy() {
    if (CheckZhaDan()) return;
    const std::vector<int> lines = m_model.linesOnBoard();
    if (lines.empty()) {
        CheckAllCandyDestroy2();
        return;
    }
    PlaySoundAndMusic(kSoundHit);
    eng::AnimationGroup group([this] { CandyDown(); });
    AddScoreAction(removeCells(lines, group));
}

bool CMatchLevel::CheckZhaDan() {
    const std::vector<int> cells = m_model.bombCells();
    if (cells.empty()) return false;
    PlaySoundAndMusic(kSoundHit);
    eng::AnimationGroup group([this] { CandyDown(); });
    AddScoreAction(removeCells(cells, group));
    return true;
}

void CMatchLevel::CheckAllCandyDestroy2() {
    if (m_model.hasMove()) return;
    const int cell = m_model.rescue(drawShared);
    if (cell == kNoCell) return; // nothing on the board yet: the next board check tries again
    if (eng::Sprite* sprite = candySprite(m_model.cell(cell).candy)) {
        sprite->setTexture(kColourBombPicture);
        blink(sprite);
    }
}

void CMatchLevel::CandyDown() {
    if (!m_model.swaps().empty()) return; // the swap's end runs the fall again
    const std::vector<MatchModel::Fall> falls = m_model.fall(score(), drawShared);
    if (falls.empty()) {
        // Nothing to fill and nothing moving: the board has come to rest here, not at a fall's end. A
        // board check that ran earlier may have seen candies of a swap standing exchanged, so test the
        // board as it is now.
        if (m_model.busy().empty()) CheckAllCandyDestroy();
        return;
    }
    eng::AnimationGroup group([this] { CheckAllCandyDestroy(); });
    for (const MatchModel::Fall& f : falls) {
        const int to = f.to, from = f.from;
        eng::Sprite* sprite =
            from != kNoCell ? candySprite(f.candy) : makeCandy(f.candy, f.kind, toVec(candy::spawnPoint(to)));
        if (!sprite) continue;
        group.run(sprite, eng::Sequence::create(
                              eng::EaseBounceOut::create(eng::MoveTo::create(kFallSeconds, centreOf(to))),
                              eng::CallFunc::create([this, to, from] {
                                  m_model.removeBusy(to);
                                  if (from != kNoCell) m_model.removeBusy(from);
                              })));
    }
}

// --- touches and swaps ---

int CMatchLevel::cellUnder(eng::Vec2 p) const {
    return candy::touchToCell(candy::toPoint(p - m_boardCentre));
}

bool CMatchLevel::onTouchBegan(eng::Touch* touch) {
    stopHint();
    touchBegan(cellUnder(convertTouchToNodeSpace(touch)));
    return true;
}

void CMatchLevel::onTouchEnded(eng::Touch* touch) { touchEnded(cellUnder(convertTouchToNodeSpace(touch))); }

void CMatchLevel::touchBegan(int cell) { m_select.began(cell, m_model); }

void CMatchLevel::touchEnded(int cell) {
    const MatchSelection::Result r = m_select.ended(cell, m_model);
    switch (r.outcome) {
    case MatchSelection::Outcome::Nothing: return;
    case MatchSelection::Outcome::Select: select(r.cell); return;
    case MatchSelection::Outcome::Swap: startSwap(r.cell, r.other); return;
    }
}

void CMatchLevel::select(int cell) {
    m_pFrame->setPosition(centreOf(cell));
    m_pFrame->setVisible(true);
}

void CMatchLevel::startSwap(int g, int s) {
    m_pFrame->setVisible(false);
    m_model.addBusy(g);
    m_model.addBusy(s);
    m_model.addSwap(g, s);
    PlaySoundAndMusic(kSoundClick);
    m_select.selected = -1;
    auto swap = std::make_shared<Swap>(Swap{g, s});
    const float big = m_fCandyScale + 0.2f;

    eng::Sprite* fromS = candySprite(m_model.cell(s).candy);
    eng::Sprite* fromG = candySprite(m_model.cell(g).candy);
    if (!fromS || !fromG) return abandonSwap(swap);
    // Each candy moves onto the other's cell and pulses; the touched one's pulse leads to the resolve.
    fromS->runAction(tagged(
        eng::Spawn::create(eng::MoveTo::create(kSwapSeconds, centreOf(g)),
                           eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, big),
                                                 eng::CallFuncN::create([this, swap](eng::Node* node) {
                                                     if (!swap->alive) return;
                                                     if (!m_model.hasCandy(swap->s)) return abandonSwap(swap);
                                                     node->runAction(tagged(
                                                         eng::ScaleTo::create(kPulseSeconds, m_fCandyScale),
                                                         kSwapTag));
                                                 }))),
        kSwapTag));
    fromG->runAction(
        tagged(eng::Spawn::create(eng::MoveTo::create(kSwapSeconds, centreOf(s)),
                                  eng::Sequence::create(
                                      eng::ScaleTo::create(kPulseSeconds, big),
                                      eng::CallFuncN::create([this, swap](eng::Node* node) {
                                          if (!swap->alive) return;
                                          if (!m_model.hasCandy(swap->g)) return abandonSwap(swap);
                                          node->runAction(tagged(
                                              eng::Sequence::create(
                                                  eng::ScaleTo::create(kPulseSeconds, m_fCandyScale),
                                                  eng::CallFunc::create([this, swap] { resolveSwap(swap); })),
                                              kSwapTag));
                                      }))),
               kSwapTag));
}

void CMatchLevel::resolveSwap(const std::shared_ptr<Swap>& swap) {
    if (!swap->alive) return;
    const int g = swap->g, s = swap->s;
    if (!m_model.hasCandy(g) || !m_model.hasCandy(s)) return abandonSwap(swap);
    m_model.exchange(g, s);
    if (CheckCabdyDestroy(g, s)) {
        m_model.removeBusy(g);
        m_model.removeBusy(s);
        m_model.removeSwap(g, s);
        swap->alive = false;
        return;
    }
    returnSwap(swap);
}

void CMatchLevel::returnSwap(const std::shared_ptr<Swap>& swap) {
    PlaySoundAndMusic(kSoundClick);
    const int g = swap->g, s = swap->s;
    const float big = m_fCandyScale + 0.2f;
    eng::Sprite* inG = candySprite(m_model.cell(g).candy);
    eng::Sprite* inS = candySprite(m_model.cell(s).candy);
    if (!inG || !inS) return abandonSwap(swap);
    // Back to where they came from; the records follow when both have arrived.
    auto back = [this, swap, big](eng::Vec2 to, int cell, bool last) {
        return tagged(
            eng::Spawn::create(
                eng::MoveTo::create(kSwapSeconds, to),
                eng::Sequence::create(eng::ScaleTo::create(kPulseSeconds, big),
                                      eng::CallFuncN::create([this, swap, cell, last](eng::Node* node) {
                                          if (!swap->alive) return;
                                          if (!m_model.hasCandy(cell)) return abandonSwap(swap);
                                          eng::ActionPtr shrink =
                                              eng::ScaleTo::create(kPulseSeconds, m_fCandyScale);
                                          if (last)
                                              shrink = eng::Sequence::create(
                                                  std::move(shrink), eng::CallFunc::create([this, swap] {
                                                      if (!swap->alive) return;
                                                      const int a = swap->g, b = swap->s;
                                                      if (!m_model.hasCandy(a) || !m_model.hasCandy(b))
                                                          return abandonSwap(swap);
                                                      m_model.exchange(a, b);
                                                      m_model.removeBusy(a);
                                                      m_model.removeBusy(b);
                                                      m_model.removeSwap(a, b);
                                                      swap->alive = false;
                                                      CandyDown();
                                                  }));
                                          node->runAction(tagged(std::move(shrink), kSwapTag));
                                      }))),
            kSwapTag);
    };
    inG->runAction(back(centreOf(s), g, false));
    inS->runAction(back(centreOf(g), s, true));
}

void CMatchLevel::abandonSwap(const std::shared_ptr<Swap>& swap) {
    if (!swap->alive) return;
    swap->alive = false;
    m_pFrame->setVisible(false);
    m_select.selected = -1;
    // Only this swap's cells are released: other swaps and falls keep theirs, so a falling candy never
    // becomes pickable. A candy of the swap that is left goes straight back onto its cell.
    for (int cell : {swap->g, swap->s}) {
        m_model.removeBusy(cell);
        if (!m_model.hasCandy(cell)) continue;
        if (eng::Sprite* sprite = candySprite(m_model.cell(cell).candy)) {
            sprite->stopAllActionsByTag(kSwapTag);
            sprite->setPosition(centreOf(cell));
            sprite->setScale(m_model.kind(cell) < 0 ? 1.0f : m_fCandyScale);
        }
    }
    m_model.removeSwap(swap->g, swap->s);
    CandyDown();
}

bool CMatchLevel::CheckCabdyDestroy(int a, int b) {
    const std::vector<int> bomb = m_model.colourBombCells(a, b);
    if (!bomb.empty()) {
        PlaySoundAndMusic(kSoundHit);
        eng::AnimationGroup group([this] { CandyDown(); });
        AddScoreAction(removeCells(bomb, group));
        return true;
    }
    eng::AnimationGroup group([this] { CandyDown(); });
    bool removed = false;
    for (int cell : {a, b}) {
        std::vector<int> line;
        m_model.CheckSameCabdy(&line, cell);
        if (line.size() < 2) continue;
        line.push_back(cell);
        PlaySoundAndMusic(kSoundHit);
        AddScoreAction(removeCells(line, group));
        removed = true;
    }
    return removed;
}

bool CMatchLevel::settled() const {
    if (!m_model.busy().empty() || !m_model.swaps().empty()) return false;
    for (eng::Node* child : m_pWindow->getChildren()) {
        if (child->getName() == kLeavingName) return false;
        const size_t endless =
            (child->getActionByTag(kBlinkTag) ? 1 : 0) + (child->getActionByTag(kHintTag) ? 1 : 0);
        if (child->getNumberOfRunningActions() > endless) return false;
    }
    return true;
}

void CMatchLevel::gameKey(int keyCode) {
    const auto key = static_cast<eng::KeyCode>(keyCode);
    const int cell = candy::cellAt(m_cursor.row(), m_cursor.column() + 1);
    if (key == eng::KeyCode::KEY_ENTER || key == eng::KeyCode::KEY_SPACE) {
        // A tap on the cursor's cell: the first selects, a neighbour's swaps, as fingers do.
        applyMove("tap " + std::to_string(cell));
    } else if (m_cursor.move(key)) {
        m_cursor.show(m_boardCentre + centreOf(candy::cellAt(m_cursor.row(), m_cursor.column() + 1)));
    }
}

void CMatchLevel::gameTick(float dt) {
    if (hint_) return;
    if (!settled()) {
        idleSeconds_ = 0;
        return;
    }
    idleSeconds_ += dt;
    if (idleSeconds_ >= kHintAfterSeconds) showHint();
}

double CMatchLevel::secondsGameTickStaysIdle() const {
    if (hint_) return kNoGameTick;
    return settled() ? std::max(0.0, double(kHintAfterSeconds) - double(idleSeconds_)) : 0;
}

void CMatchLevel::showHint() {
    // A board without a move gets its colour bomb (the move test's rescue), which shows itself: no hint.
    hint_ = m_model.findMove();
    if (!hint_) {
        idleSeconds_ = 0;
        return;
    }
    for (int cell : {hint_->first, hint_->second}) {
        eng::Sprite* sprite = candySprite(m_model.cell(cell).candy);
        if (!sprite) continue;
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
        eng::Sprite* sprite = candySprite(m_model.cell(cell).candy);
        if (!sprite || !sprite->getActionByTag(kHintTag)) continue;
        sprite->stopAllActionsByTag(kHintTag);
        sprite->setScale(m_model.kind(cell) < 0 ? 1.0f : m_fCandyScale);
    }
    hint_.reset();
}

bool CMatchLevel::applyMove(std::string_view text) {
    stopHint();
    const std::optional<MatchMove> move = parseMatchMove(text);
    if (!move) {
        ENG_LOGW("match", "unknown move \"%.*s\"", static_cast<int>(text.size()), text.data());
        return false;
    }
    if (move->kind == MatchMove::Kind::Tap) {
        if (!m_model.canPick(move->cell)) return false;
        touchBegan(move->cell);
        touchEnded(move->cell);
        return true;
    }
    const int g = move->cell, s = move->other;
    if (!m_model.canPick(g) || !m_model.canPick(s) || !isSideNeighbour(s, g)) return false;
    startSwap(g, s);
    return true;
}

} // namespace tg
