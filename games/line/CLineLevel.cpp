/*
 * Plays the line game by sending touches, cursor keys and text moves through the same touch
 * handlers. A press starts the chain in path_, moves extend it or take back its last link, and the
 * lift empties it and removes two or more candies. The segments and wiggles follow path_, so
 * AddLine has to run after the path has changed. The fall that refills the board waits while path_
 * holds cells, so a chain must be emptied before CandyDown is called.
 */
#include "games/line/CLineLevel.h"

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

namespace {

const char* const kSegmentPicture = "my/btn/link_line.png";
constexpr int kWiggleTag = 21;
constexpr int kSegmentZ = 1, kFillZ = candy::kCandyZ + 1; // falling candies at kCandyZ
constexpr float kWiggleScale = 0.85f, kWiggleScaleSeconds = 0.6f;
constexpr float kWiggleAngle = 45, kWiggleTurnSeconds = 1.2f;

} // namespace

eng::Scene* CLineLevel::createScene() { return createLevelScene<CLineLevel>(); }

CLineLevel* CLineLevel::create() { return eng::createNode<CLineLevel>(); }

CLineLevel::CLineLevel() : CLevelFrame(kGameLine) {}

// Two lookups: the model tells which candy stands on the cell, and the board keeps its sprites by
// candy number.
eng::Sprite* CLineLevel::cellSprite(int cell) const { return board_.sprite(model_.cell(cell).candy); }

int CLineLevel::fillKind(int) { return model_.pictures().anyKind(drawShared); }

bool CLineLevel::buildGame() {
    InitPPGame();
    CreateKuang();

    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
        touchBegan(convertTouchToNodeSpace(t));
        // Every touch is claimed, even one that misses the candies: an empty path takes the first
        // cell entered, so a finger sliding onto a candy can still start a chain.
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
    // Nothing follows the drop-in, and a dropping candy can be linked.
    board_.open(this, model_,
                {.kindOf = [this](int cell) { return fillKind(cell); },
                 .make =
                     [this](int candy, int kind, eng::Vec2 at) {
                         eng::Sprite* sprite = makeCandy(candy, kind, at, kFillZ);
                         sprite->setScale(candyScale_);
                         return sprite;
                     },
                 .busyWhileDropping = false,
                 .landed = {}});
    // A chain of n cells needs n - 1 segments, so this stock of 10 serves chains of up to 11
    // cells; AddLine makes more for longer ones.
    for (int i = 0; i < kStartSegments; ++i) makeSegment();
}

void CLineLevel::CreateKuang() { board_.layCheckerboard(); }

eng::Sprite* CLineLevel::makeCandy(int candy, int kind, eng::Vec2 at, int z) {
    return board_.add(candy, CandyPictures::path(model_.pictures().inPlay()[kind]), at, z);
}

eng::Sprite* CLineLevel::makeSegment() {
    auto* segment = eng::Sprite::create(kSegmentPicture);
    segment->setVisible(false);
    board_.window()->addChild(segment, kSegmentZ);
    segments_.push_back(segment);
    return segment;
}

eng::Vec2 CLineLevel::ConvPt(eng::Vec2 boardPoint) const { return board_.toLayer(boardPoint); }

void CLineLevel::ShowLizi(eng::Vec2 boardPoint) { board_.burstAt(boardPoint); }

void CLineLevel::AddAction(eng::Node* candy, bool wiggle) {
    if (!candy) return;
    // Only the wiggle stops: a candy still dropping in from the fill keeps its way down.
    candy->stopAllActionsByTag(kWiggleTag);
    // The stopped actions leave the candy at whatever angle and size they had reached, so both are
    // put back by hand.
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
    // RotateBy turns from the current angle, so the swing depends on this start: from -45 by 90 to
    // +45, then back by -90.
    candy->setRotation(-kWiggleAngle);
    auto swing = eng::RepeatForever::create(
        eng::Sequence::create(eng::RotateBy::create(kWiggleTurnSeconds, 2 * kWiggleAngle),
                              eng::RotateBy::create(kWiggleTurnSeconds, -2 * kWiggleAngle)));
    // Pulse and swing carry the same tag, so one stop by tag ends both.
    swing->setTag(kWiggleTag);
    candy->runAction(std::move(swing));
}

void CLineLevel::AddLine(int mode) {
    // segments_[i] joins cells i and i + 1 of the chain. Linking a third cell shows segments_[1];
    // undoing that link leaves two cells, and segments_[1] is hidden again.
    const size_t n = path_.cells.size();
    if (mode == 0) {
        for (eng::Sprite* segment : segments_) segment->setVisible(false);
        return;
    }
    if (mode < 0) {
        // The path has already dropped its last cell: the segment after the new last one goes.
        if (n >= 1 && n - 1 < segments_.size()) segments_[n - 1]->setVisible(false);
        return;
    }
    if (n < 2) return;
    while (segments_.size() < n - 1) makeSegment();
    const std::optional<SegmentPlace> place = segmentPlace(path_.cells[n - 2], path_.cells[n - 1]);
    if (!place) return;
    eng::Sprite* segment = segments_[n - 2];
    const float h = candy::kPitch / 2;
    segment->setRotation(place->rotation);
    // From cell 1 up-right to cell 10 the table gives (-1, -1): half a pitch left and down from
    // the centre of 10, midway between the two.
    segment->setPosition(centreOf(path_.cells[n - 1]) + eng::Vec2(place->dx * h, place->dy * h));
    segment->setVisible(true);
}

// --- touches ---

void CLineLevel::touchBegan(eng::Vec2 p) {
    const int cell = board_.cellUnder(p);
    if (!model_.canLink(cell) || !path_.cells.empty()) return;
    PlaySoundAndMusic(kSoundClick);
    path_.cells.push_back(cell);
    AddLine(1);
    AddAction(cellSprite(cell), true);
}

void CLineLevel::touchMoved(eng::Vec2 p) {
    const int cell = board_.cellUnder(p);
    if (!model_.canEnter(cell, candy::toPoint(p - board_.centre()))) return;
    const LinePath::Result r = path_.enter(cell, model_);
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
    // The lift counts as a last move: a candy reached only at the end point still joins, and
    // lifting on the second-to-last cell takes back the last link.
    touchMoved(p);
    resolveChain();
}

void CLineLevel::touchCancelled() {
    // The chain is dropped: nothing scores and the next touch starts afresh.
    for (int cell : path_.cells) AddAction(cellSprite(cell), false);
    // Emptied after the loop that reads it and before CandyDown, which does nothing while a chain
    // exists.
    path_.cells.clear();
    AddLine(0);
    CandyDown();
}

void CLineLevel::resolveChain() {
    const std::vector<int> chain = std::move(path_.cells);
    path_.cells.clear();
    const int n = static_cast<int>(chain.size());
    AddLine(0);
    // A single candy stays, at no cost. CandyDown is still called because a fall may have been put
    // off while this chain was held.
    if (n < 2) {
        for (int cell : chain) AddAction(cellSprite(cell), false);
        CandyDown();
        return;
    }
    PlaySoundAndMusic(kSoundHit);
    eng::AnimationGroup group([this] { CandyDown(); });
    for (int cell : chain) {
        ShowLizi(centreOf(cell));
        // It swings on while it shrinks; the shrink, started last, sets the scale.
        board_.remove(model_, cell, group);
    }
    // Three candies give 5 * 3 + 3 = 18, that is 5 + 6 + 7; two are removed as well but give -11.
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
    // The removals of one chain can finish while the next is being drawn. A fall would then move
    // candies under the path, so it waits; resolveChain and touchCancelled see to it once the
    // chain is gone.
    if (!path_.cells.empty()) return;
    // New candies are not given the candy scale; nothing follows the fall.
    board_.showFall(
        model_, model_.fall(score(), drawShared),
        [this](int candy, int kind, eng::Vec2 at) { return makeCandy(candy, kind, at, candy::kCandyZ); },
        eng::easeBackOut);
}

// The path is asked too, since holes may still be waiting for a fall that the chain holds back.
bool CLineLevel::settled() const { return model_.busy().empty() && path_.cells.empty() && board_.still(); }

void CLineLevel::gameKeyDown(int keyCode) {
    if (static_cast<eng::KeyCode>(keyCode) == eng::KeyCode::KEY_SPACE) touchBegan(board_.cursorPoint());
}

void CLineLevel::gameKey(int keyCode) {
    const auto key = static_cast<eng::KeyCode>(keyCode);
    const bool drawing = !path_.cells.empty();
    if (key == eng::KeyCode::KEY_SPACE) {
        if (drawing) touchEnded(board_.cursorPoint());
    } else if (key == eng::KeyCode::KEY_ENTER) {
        if (drawing)
            touchEnded(board_.cursorPoint());
        else
            touchBegan(board_.cursorPoint());
    } else if (board_.moveCursor(key)) {
        if (drawing) touchMoved(board_.cursorPoint());
    }
}

bool CLineLevel::applyMove(std::string_view text) {
    const std::optional<std::vector<int>> cells = parseLineMove(text);
    if (!cells) {
        ENG_LOGW("line", "unknown move \"%.*s\"", static_cast<int>(text.size()), text.data());
        return false;
    }
    if (!path_.cells.empty() || !model_.canLink(cells->front())) return false;
    // As a finger would draw it; the rules refuse what a finger could not do.
    touchBegan(ConvPt(centreOf(cells->front())));
    // A refused cell raises no error: if \"chain 1 2 3\" finds another kind on 3, the chain ends
    // at two cells, costs 11 points, and the move still returns true.
    for (size_t i = 1; i < cells->size(); ++i) touchMoved(ConvPt(centreOf((*cells)[i])));
    touchEnded(ConvPt(centreOf(cells->back())));
    return true;
}

} // namespace tg
