/*
 * Builds and animates the on-screen side of a candy board. open() has to run first, since it
 * creates the clipping window, burst pool and cursor that later calls use. Sprites are children of
 * the window, and a map from candy id to sprite ties them to the board: add() enters them,
 * remove() strikes them out. Callbacks at the end of each fall, and of the opening drops if asked
 * for, take cells off the board's busy list, so the board must outlive these animations.
 */
#include "games/candy/CandyBoardView.h"

#include "app/AppGlobals.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Random.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Slider.h"
#include "ui/CLevelFrame.h"

namespace tg::candy {

namespace {

// Set by add() and swapped by remove() for the leaving name, which still() looks for.
const char* const kCandyName = "candy";
const char* const kLeavingName = "gone"; // a removed candy while it shrinks away

eng::LayerColor* centredSquare(const eng::Color4B& colour, float w, float h) {
    auto* square = eng::LayerColor::create(colour, w, h);
    // With the anchor counted, a position means the middle of the square, so cell centres can be
    // passed as they are.
    square->setIgnoreAnchorPointForPosition(false);
    square->setAnchorPoint({0.5f, 0.5f});
    return square;
}

// The board's window ("cai_jian" = clipping), added to `layer` at z-order 1; everything on the board is
// its child, in board coordinates.
eng::ClippingNode* makeBoardWindow(eng::Node* layer, float panelHeight, float barHeight) {
    auto* stencil = centredSquare({0, 0, 0, 128}, kBoardWidth, kBoardHeight);
    stencil->setPosition(0, 0);
    auto* window = eng::ClippingNode::create(stencil);
    window->setInverted(false);
    window->setAlphaThreshold(1);
    window->setAnchorPoint({0.5f, 0.5f});
    window->setPosition(g_viewSize.width / 2, (g_viewSize.height - panelHeight - barHeight - 5) / 2);
    layer->addChild(window, 1, "cai_jian");
    return window;
}

// Runs `action` on `node` as part of `group`, or alone when nothing follows the group.
void runIn(eng::AnimationGroup* group, eng::Node* node, eng::ActionPtr action) {
    if (group)
        group->run(node, std::move(action));
    else
        node->runAction(std::move(action));
}

} // namespace

int drawShared(int lo, int hi) { return eng::Random::shared().uniformInt(lo, hi); }

void CandyBoardView::open(CLevelFrame* layer, CandyBoard& board, const Opening& opening) {
    const float barHeight = layer->timeBar() ? layer->timeBar()->getContentSize().height : 0;
    window_ = makeBoardWindow(layer, layer->panelHeight(), barHeight);
    centre_ = window_->getPosition();
    bursts_ = std::make_unique<StarBurstPool>(layer, kBurstZ);
    cursor_.attach(layer, {kPitch, kPitch}, kBurstZ + 1);
    // cursorPoint() adds centre_, so the window's position must have been stored by now.
    cursor_.show(cursorPoint());

    // Kinds are indices into the pictures in play, so these are chosen before the first candy is
    // made.
    board.pictures().chooseStart(drawShared);
    eng::AnimationGroup group(opening.landed);
    for (int cell = 1; cell <= kCellCount; ++cell) {
        const int kind = opening.kindOf(cell);
        eng::Sprite* sprite = opening.make(board.place(cell, kind), kind, toVec(spawnPoint(cell)));
        eng::ActionPtr drop = eng::EaseBounceOut::create(eng::MoveTo::create(kFillSeconds, centreOf(cell)));
        if (opening.busyWhileDropping) {
            // One entry goes in here and the callback below takes one out, so the list balances
            // once the candy has landed.
            board.addBusy(cell);
            drop = eng::Sequence::create(std::move(drop),
                                         eng::CallFunc::create([&board, cell] { board.removeBusy(cell); }));
        }
        runIn(opening.landed ? &group : nullptr, sprite, std::move(drop));
    }
}

// The squares are all black and differ only in the alpha that checkerAlpha() gives their cell.
void CandyBoardView::layCheckerboard() {
    for (int cell = 1; cell <= kCellCount; ++cell) {
        auto* square = centredSquare({0, 0, 0, static_cast<uint8_t>(checkerAlpha(cell))}, kPitch, kPitch);
        square->setPosition(centreOf(cell));
        window_->addChild(square, 0);
    }
}

eng::Sprite* CandyBoardView::sprite(int candy) const {
    auto it = candies_.find(candy);
    return it == candies_.end() ? nullptr : it->second;
}

eng::Sprite* CandyBoardView::add(int candy, const std::string& picture, eng::Vec2 at, int z) {
    auto* sprite = eng::Sprite::create(picture);
    sprite->setPosition(at);
    window_->addChild(sprite, z, kCandyName);
    // The map holds a plain pointer, so the entry must go before the sprite does, as remove() sees
    // to.
    candies_[candy] = sprite;
    return sprite;
}

void CandyBoardView::showFall(CandyBoard& board, const std::vector<CandyBoard::Fall>& falls,
                              const MakeCandy& make, eng::ActionEase::Curve curve,
                              std::function<void()> then) {
    // Read before the next line moves `then` away; afterwards it could no longer tell whether a
    // group is wanted.
    const bool grouped = static_cast<bool>(then);
    eng::AnimationGroup group(std::move(then));
    for (const CandyBoard::Fall& f : falls) {
        const int to = f.to, from = f.from;
        // The board has already moved the candy, so its sprite is found by id, not by cell. Each
        // move takes the same time whatever its distance.
        eng::Sprite* candy = from != kNoCell ? sprite(f.candy) : make(f.candy, f.kind, toVec(spawnPoint(to)));
        if (!candy) continue;
        auto move = std::make_unique<eng::ActionEase>(eng::MoveTo::create(kFallSeconds, centreOf(to)), curve);
        runIn(grouped ? &group : nullptr, candy,
              eng::Sequence::create(std::move(move), eng::CallFunc::create([&board, to, from] {
                                        // Frees one listing per cell. If a candy moves out of a
                                        // cell and another moves in during the same fall, that
                                        // cell is listed twice and stays busy until both moves
                                        // have ended.
                                        board.removeBusy(to);
                                        if (from != kNoCell) board.removeBusy(from);
                                    })));
    }
}

void CandyBoardView::remove(CandyBoard& board, int cell, eng::AnimationGroup& group,
                            std::function<void()> gone) {
    // The cell is empty from here on, so a fall may refill it while the old sprite still shrinks.
    // An empty cell yields id 0, which has no sprite, and then `gone` never runs.
    const int id = board.take(cell);
    auto it = candies_.find(id);
    if (it == candies_.end()) return;
    eng::Sprite* candy = it->second;
    candies_.erase(it);
    candy->setName(kLeavingName);
    group.run(candy, eng::Sequence::create(eng::ScaleTo::create(kRemoveSeconds, 0),
                                           eng::CallFuncN::create([gone = std::move(gone)](eng::Node* node) {
                                               // Runs while the sprite is still a child of the
                                               // window, so still() is false inside `gone`.
                                               if (gone) gone();
                                               // Gone once the group has counted it.
                                               node->runAction(eng::RemoveSelf::create());
                                           })));
}

void CandyBoardView::burstAt(eng::Vec2 boardPoint) { bursts_->burstAt(toLayer(boardPoint)); }

bool CandyBoardView::moveCursor(eng::KeyCode arrow) {
    if (!cursor_.move(arrow)) return false;
    cursor_.show(cursorPoint());
    return true;
}

bool CandyBoardView::still(std::initializer_list<int> endlessTags) const {
    for (eng::Node* child : window_->getChildren()) {
        if (child->getName() == kLeavingName) return false;
        size_t endless = 0;
        // Each tag counts once per child. A candy with one endless tagged action and a move runs 2
        // actions against 1, so the board is not still.
        for (int tag : endlessTags) endless += child->getActionByTag(tag) ? 1 : 0;
        if (child->getNumberOfRunningActions() > endless) return false;
    }
    return true;
}

} // namespace tg::candy
