#include "games/line/CLineLevel.h"

#include <cstdio>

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

const char* const kSegmentPicture = "my/btn/link_line.png";
const char* const kCandyName = "candy";
const char* const kLeavingName = "gone"; // a removed candy while it shrinks away
constexpr int kWiggleTag = 21;
constexpr int kSegmentZ = 1, kFallZ = 2, kFillZ = 3, kBurstZ = 10;
constexpr float kWiggleScale = 0.85f, kWiggleScaleSeconds = 0.6f;
constexpr float kWiggleAngle = 45, kWiggleTurnSeconds = 1.2f;

int drawShared(int lo, int hi) { return eng::Random::shared().uniformInt(lo, hi); }

eng::Vec2 centreOf(int cell) { return toVec(cellCentre(cell)); }

std::string picturePath(int number) {
    char path[32];
    std::snprintf(path, sizeof path, "my/bubble/1/%d.png", number);
    return path;
}

} // namespace

eng::Scene* CLineLevel::createScene() { return createLevelScene<CLineLevel>(); }

CLineLevel* CLineLevel::create() { return eng::createNode<CLineLevel>(); }

CLineLevel::CLineLevel() : CLevelFrame(kGameLine) {}

eng::Sprite* CLineLevel::candySprite(int candy) const {
    auto it = m_candies.find(candy);
    return it == m_candies.end() ? nullptr : it->second;
}

eng::Sprite* CLineLevel::cellSprite(int cell) const { return candySprite(m_model.cell(cell).candy); }

int CLineLevel::fillKind(int) {
    return drawShared(0, static_cast<int>(m_model.pictures().inPlay().size()) - 1);
}

bool CLineLevel::buildGame() {
    InitPPGame();
    candy::CreateKuang(m_pWindow);

    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
        touchBegan(convertTouchToNodeSpace(t));
        return true;
    };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event*) { touchMoved(convertTouchToNodeSpace(t)); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) { touchEnded(convertTouchToNodeSpace(t)); };
    // A finger lifted behind the dialog ends as cancelled and drops its chain: it must not score on some
    // later release.
    touches->onTouchCancelled = [this](eng::Touch*, eng::Event*) { touchCancelled(); };
    addGameListener(std::move(touches));
    return true;
}

void CLineLevel::InitPPGame() {
    const float barHeight = timeBar() ? timeBar()->getContentSize().height : 0;
    m_pWindow = candy::makeBoardWindow(this, panelHeight(), barHeight);
    m_boardCentre = m_pWindow->getPosition();
    m_bursts = std::make_unique<StarBurstPool>(this, kBurstZ);
    m_cursor.attach(this, {candy::kPitch, candy::kPitch}, kBurstZ + 1);
    m_cursor.show(cursorPoint());

    m_model.pictures().chooseStart(drawShared);
    for (int cell = 1; cell <= kCellCount; ++cell) {
        const int kind = fillKind(cell);
        eng::Sprite* sprite = makeCandy(m_model.place(cell, kind), kind, toVec(candy::spawnPoint(cell)));
        sprite->setScale(m_fCandyScale);
        sprite->setLocalZOrder(kFillZ);
        sprite->runAction(eng::EaseBounceOut::create(eng::MoveTo::create(kFillSeconds, centreOf(cell))));
    }
    for (int i = 0; i < kStartSegments; ++i) makeSegment();
}

eng::Sprite* CLineLevel::makeCandy(int candy, int kind, eng::Vec2 at) {
    auto* sprite = eng::Sprite::create(picturePath(m_model.pictures().inPlay()[kind]));
    sprite->setPosition(at);
    m_pWindow->addChild(sprite, kFallZ, kCandyName);
    m_candies[candy] = sprite;
    return sprite;
}

eng::Sprite* CLineLevel::makeSegment() {
    auto* segment = eng::Sprite::create(kSegmentPicture);
    segment->setVisible(false);
    m_pWindow->addChild(segment, kSegmentZ);
    m_vLines.push_back(segment);
    return segment;
}

eng::Vec2 CLineLevel::ConvPt(eng::Vec2 boardPoint) const { return boardPoint + m_boardCentre; }

void CLineLevel::ShowLizi(eng::Vec2 boardPoint) { m_bursts->burstAt(ConvPt(boardPoint)); }

void CLineLevel::AddAction(eng::Node* candy, bool wiggle) {
    if (!candy) return;
    // Only the wiggle stops: a candy still dropping in from the fill keeps its way down.
    candy->stopAllActionsByTag(kWiggleTag);
    if (!wiggle) {
        candy->setRotation(0);
        candy->setScale(1);
        return;
    }
    auto pulse = eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(kWiggleScaleSeconds, kWiggleScale),
                              eng::ScaleTo::create(kWiggleScaleSeconds, 1)));
    pulse->setTag(kWiggleTag);
    candy->runAction(std::move(pulse));
    candy->setRotation(-kWiggleAngle);
    auto swing = eng::RepeatForever::create(
        eng::Sequence::create(eng::RotateBy::create(kWiggleTurnSeconds, 2 * kWiggleAngle),
                              eng::RotateBy::create(kWiggleTurnSeconds, -2 * kWiggleAngle)));
    swing->setTag(kWiggleTag);
    candy->runAction(std::move(swing));
}

void CLineLevel::AddLine(int mode) {
    const size_t n = m_path.cells.size();
    if (mode == 0) {
        for (eng::Sprite* segment : m_vLines) segment->setVisible(false);
        return;
    }
    if (mode < 0) {
        // The path has already dropped its last cell: the segment after the new last one goes.
        if (n >= 1 && n - 1 < m_vLines.size()) m_vLines[n - 1]->setVisible(false);
        return;
    }
    if (n < 2) return;
    while (m_vLines.size() < n - 1) makeSegment();
    const std::optional<SegmentPlace> place = segmentPlace(m_path.cells[n - 2], m_path.cells[n - 1]);
    if (!place) return;
    eng::Sprite* segment = m_vLines[n - 2];
    const float h = candy::kPitch / 2;
    segment->setRotation(place->rotation);
    segment->setPosition(centreOf(m_path.cells[n - 1]) + eng::Vec2(place->dx * h, place->dy * h));
    segment->setVisible(true);
}

// --- touches ---

int CLineLevel::cellUnder(eng::Vec2 p) const { return candy::touchToCell(candy::toPoint(p - m_boardCentre)); }

void CLineLevel::touchBegan(eng::Vec2 p) {
    const int cell = cellUnder(p);
    if (!m_model.canLink(cell) || !m_path.cells.empty()) return;
    PlaySoundAndMusic(kSoundClick);
    m_path.cells.push_back(cell);
    AddLine(1);
    AddAction(cellSprite(cell), true);
}

void CLineLevel::touchMoved(eng::Vec2 p) {
    const int cell = cellUnder(p);
    if (!m_model.canEnter(cell, candy::toPoint(p - m_boardCentre))) return;
    const LinePath::Result r = m_path.enter(cell, m_model);
    switch (r.outcome) {
    case LinePath::Outcome::Nothing: return;
    case LinePath::Outcome::Added:
        PlaySoundAndMusic(kSoundClick);
        AddLine(1);
        AddAction(cellSprite(r.cell), true);
        return;
    case LinePath::Outcome::Undone:
        PlaySoundAndMusic(kSoundClick);
        AddAction(cellSprite(r.cell), false);
        AddLine(-1);
        return;
    }
}

void CLineLevel::touchEnded(eng::Vec2 p) {
    touchMoved(p);
    resolveChain();
}

void CLineLevel::touchCancelled() {
    // The chain is dropped: nothing scores and the next touch starts afresh.
    for (int cell : m_path.cells) AddAction(cellSprite(cell), false);
    m_path.cells.clear();
    AddLine(0);
    CandyDown();
}

void CLineLevel::resolveChain() {
    const std::vector<int> chain = std::move(m_path.cells);
    m_path.cells.clear();
    const int n = static_cast<int>(chain.size());
    AddLine(0);
    if (n < 2) {
        for (int cell : chain) AddAction(cellSprite(cell), false);
        CandyDown();
        return;
    }
    PlaySoundAndMusic(kSoundHit);
    eng::AnimationGroup group([this] { CandyDown(); });
    for (int cell : chain) {
        ShowLizi(centreOf(cell));
        const int id = m_model.take(cell);
        eng::Sprite* sprite = candySprite(id);
        m_candies.erase(id);
        if (!sprite) continue;
        // It swings on while it shrinks; the shrink, started last, sets the scale.
        sprite->setName(kLeavingName);
        group.run(sprite, eng::Sequence::create(eng::ScaleTo::create(kRemoveSeconds, 0),
                                                eng::CallFuncN::create([](eng::Node* node) {
                                                    node->runAction(eng::RemoveSelf::create());
                                                })));
    }
    const int points = chainPoints(n);
    AddScoreAction(points);
    if (points < 0)
        if (eng::Node* panel = getChildByName("score"))
            if (eng::Node* text = panel->getChildByName("sub_score")) {
                // A penalty shrinks the number instead of swelling it.
                text->stopAllActions();
                text->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 0.5f),
                                                      eng::ScaleTo::create(0.3f, 1.0f)));
            }
}

void CLineLevel::CandyDown() {
    if (!m_path.cells.empty()) return;
    const std::vector<LineModel::Fall> falls = m_model.fall(score(), drawShared);
    for (const LineModel::Fall& f : falls) {
        const int to = f.to, from = f.from;
        eng::Sprite* sprite =
            from != kNoCell ? candySprite(f.candy) : makeCandy(f.candy, f.kind, toVec(candy::spawnPoint(to)));
        if (!sprite) continue;
        sprite->runAction(
            eng::Sequence::create(eng::EaseBackOut::create(eng::MoveTo::create(kFallSeconds, centreOf(to))),
                                  eng::CallFunc::create([this, to, from] {
                                      m_model.removeBusy(to);
                                      if (from != kNoCell) m_model.removeBusy(from);
                                  })));
    }
}

bool CLineLevel::settled() const {
    if (!m_model.busy().empty() || !m_path.cells.empty()) return false;
    for (eng::Node* child : m_pWindow->getChildren())
        if (child->getName() == kLeavingName || child->getNumberOfRunningActions() > 0) return false;
    return true;
}

eng::Vec2 CLineLevel::cursorPoint() const {
    return ConvPt(centreOf(candy::cellAt(m_cursor.row(), m_cursor.column() + 1)));
}

void CLineLevel::gameKeyDown(int keyCode) {
    if (static_cast<eng::KeyCode>(keyCode) == eng::KeyCode::KEY_SPACE) touchBegan(cursorPoint());
}

void CLineLevel::gameKey(int keyCode) {
    const auto key = static_cast<eng::KeyCode>(keyCode);
    const bool drawing = !m_path.cells.empty();
    if (key == eng::KeyCode::KEY_SPACE) {
        if (drawing) touchEnded(cursorPoint());
    } else if (key == eng::KeyCode::KEY_ENTER) {
        if (drawing)
            touchEnded(cursorPoint());
        else
            touchBegan(cursorPoint());
    } else if (m_cursor.move(key)) {
        m_cursor.show(cursorPoint());
        if (drawing) touchMoved(cursorPoint());
    }
}

bool CLineLevel::applyMove(std::string_view text) {
    const std::optional<std::vector<int>> cells = parseLineMove(text);
    if (!cells) {
        ENG_LOGW("line", "unknown move \"%.*s\"", static_cast<int>(text.size()), text.data());
        return false;
    }
    if (!m_path.cells.empty() || !m_model.canLink(cells->front())) return false;
    // As a finger would draw it; the rules refuse what a finger could not do.
    touchBegan(ConvPt(centreOf(cells->front())));
    for (size_t i = 1; i < cells->size(); ++i) touchMoved(ConvPt(centreOf((*cells)[i])));
    touchEnded(ConvPt(centreOf(cells->back())));
    return true;
}

} // namespace tg
