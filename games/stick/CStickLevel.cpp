/*
 * Plays the stick bridge: StickModel keeps the geometry, input_ the touch state, and the nodes
 * follow both. holdStick() sets the growing flag, gameTick() lengthens the stick while it is set,
 * and releaseStick() locks the input and starts fall(). Once the stick is down, landed() tests
 * where the walker came to rest and either calls ContinueGame() or swings the stick on and ends
 * the game. The lock holds through the fall and the slide, so no new stick can start while the
 * scene moves.
 */
#include "games/stick/CStickLevel.h"

#include <cstdio>
#include <utility>

#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"

namespace tg {

namespace {

const eng::Color4B kBlack{0, 0, 0, 255};
const eng::Color4F kRed{1, 0, 0, 1};

// Pillar names: qiang means wall.
const char* const kLeftName = "qiang1";
const char* const kRightName = "qiang2";
const char* const kStickName = "stick";
const char* const kWalkerName = "main";
const char* const kLineName = "draw";
const char* const kLeavingName = "qiang0"; // the pillar just left, sliding away
const char* const kBridgeName = "bridge";  // the stick just crossed, sliding away with it

// A right pillar's width and centre beside a left pillar of width w1.
std::pair<float, float> drawRightPillar(const StickLayout& layout, float w1) {
    auto& random = eng::Random::shared();
    const StickRange widths = pillarWidthRange(layout.designWidth);
    const float w2 = random.uniformReal(widths.lo, widths.hi);
    const StickRange centres = rightPillarRange(layout, w1, w2);
    return {w2, centres.clamp(random.uniformReal(centres.lo, centres.hi))};
}

} // namespace

eng::Scene* CStickLevel::createScene() { return createLevelScene<CStickLevel>(); }

CStickLevel* CStickLevel::create() { return eng::createNode<CStickLevel>(); }

CStickLevel::CStickLevel() : CLevelFrame(kGameStick) {}

bool CStickLevel::buildGame() {
    InitGame();

    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // With two fingers down, the first to lift drops the stick; the second then finds input_
    // locked and does nothing.
    touches->onTouchBegan = [this](eng::Touch*, eng::Event*) { return holdStick(); };
    touches->onTouchEnded = [this](eng::Touch*, eng::Event*) { releaseStick(); };
    addGameListener(std::move(touches));

    // The space bar is a finger on a desktop: held, it grows the stick; let go, it drops it.
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode code, eng::Event*) {
        if (code == eng::KeyCode::KEY_SPACE) holdStick();
    };
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) {
        if (code == eng::KeyCode::KEY_SPACE) releaseStick();
    };
    addGameListener(std::move(keys));
    return true;
}

// The anchor is the middle, so a centre at half of kPillarHeight puts the pillar's foot at y 0 and
// its top at 200.
eng::LayerColor* CStickLevel::makePillar(float width, float centreX, const std::string& name) {
    auto* pillar = eng::LayerColor::create(kBlack, width, StickModel::kPillarHeight);
    pillar->setIgnoreAnchorPointForPosition(false);
    pillar->setAnchorPoint({0.5f, 0.5f});
    pillar->setPosition(centreX, StickModel::kPillarHeight / 2);
    addChild(pillar, 1, name);
    return pillar;
}

void CStickLevel::InitGame() {
    StickLayout layout;
    layout.designLeft = g_vStart.x;
    layout.designWidth = g_designSize.width;
    layout.viewWidth = g_viewSize.width;
    layout.viewHeight = g_viewSize.height;

    // Pillars first, the walker last: the order a seeded game is dealt in.
    const StickRange widths = pillarWidthRange(layout.designWidth);
    const float w1 = eng::Random::shared().uniformReal(widths.lo, widths.hi);
    const auto [w2, x2] = drawRightPillar(layout, w1);

    char file[32];
    std::snprintf(file, sizeof file, "my/bubble/2/%d.png", eng::Random::shared().uniformInt(1, kWalkerCount));
    // The sprite is made before the model, which needs the height of the picture that was drawn.
    walker_ = eng::Sprite::create(file);
    layout.walkerHeight = walker_->getContentSize().height;
    model_ = std::make_unique<StickModel>(layout, w1, w2, x2);

    makePillar(model_->left().width, model_->left().centre, kLeftName);
    makePillar(model_->right().width, model_->right().centre, kRightName);

    stick_ = eng::LayerColor::create(kBlack, StickModel::kStickWidth, StickModel::kStartHeight);
    stick_->setIgnoreAnchorPointForPosition(false);
    // Anchored at its foot, the stick grows upward when its height changes and turns about that
    // same point when it falls.
    stick_->setAnchorPoint({0.5f, 0});
    stick_->setPosition(model_->stickX(), StickModel::kPillarHeight);
    addChild(stick_, 1, kStickName);
    stick_->addChild(walker_, 1, kWalkerName);
    placeWalker();

    auto* line = eng::DrawNode::create();
    line->setLineWidth(kLineWidth);
    line->drawLine({0, StickModel::kPillarHeight - 1}, {g_viewSize.width, StickModel::kPillarHeight - 1},
                   kRed);
    addChild(line, 0, kLineName);
}

// The position is in the stick's own coordinates, so the walker turns with the stick. A walker 50
// high on a stick of 100 gets (3, 125). Call this after each change of the stick's height.
void CStickLevel::placeWalker() {
    walker_->setPosition(StickModel::kStickWidth / 2, model_->walkerHalf() + model_->stickHeight());
}

// Goes through the stick's current rotation, so it gives the walker's real place even in mid-fall.
eng::Vec2 CStickLevel::walkerPosition() const {
    return convertToNodeSpace(stick_->convertToWorldSpace(walker_->getPosition()));
}

// isPlaying() is tested first, so a touch outside play leaves input_ unchanged.
bool CStickLevel::holdStick() { return isPlaying() && input_.begin(); }

bool CStickLevel::releaseStick() {
    if (!isPlaying() || !input_.end()) return false;
    fall();
    return true;
}

void CStickLevel::gamePaused() { input_.letGo(); }

void CStickLevel::gameTick(float dt) {
    // At the height limit grow() gives false and the nodes stay as they are; the growing flag
    // remains set until the release.
    if (!input_.growing || !model_->grow(dt)) return;
    stick_->setContentSize({StickModel::kStickWidth, model_->stickHeight()});
    placeWalker();
}

void CStickLevel::fall() {
    stick_->runAction(eng::Sequence::create(
        eng::EaseBounceOut::create(eng::RotateTo::create(kFallSeconds, model_->fallAngle())),
        eng::CallFunc::create([this] { landed(); })));
}

void CStickLevel::landed() {
    if (model_->holds(walkerPosition().x)) {
        PlaySoundAndMusic(kSoundClick);
        AddScoreAction(StickModel::kPointsPerCrossing);
        ContinueGame();
        return;
    }
    // Short or too long: the stick swings on, down into the gap, and the walker with it.
    PlaySoundAndMusic(kSoundHit);
    stick_->runAction(eng::Sequence::create(
        eng::EaseBounceOut::create(eng::RotateTo::create(kFallSeconds, model_->hangAngle())),
        eng::CallFunc::create([this] {
            input_.locked = false;
            endGame(EndReason::StickMissed);
        })));
}

// The order matters here. landedX must be read before the stick is turned upright, and the bridge
// copied before cross() restarts the height. The old left pillar gives up its name before the
// right one takes it, so a lookup by name stays unambiguous.
void CStickLevel::ContinueGame() {
    const float landedX = walkerPosition().x;
    // The pillar and the bridge just crossed slide away with the scene rather than vanish; they leave
    // the game's names at once.
    eng::Node* leaving = getChildByName(kLeftName);
    leaving->setName(kLeavingName);
    auto* bridge = eng::LayerColor::create(kBlack, StickModel::kStickWidth, model_->stickHeight());
    bridge->setIgnoreAnchorPointForPosition(false);
    bridge->setAnchorPoint({0.5f, 0});
    bridge->setPosition(stick_->getPosition());
    bridge->setRotation(stick_->getRotation());
    addChild(bridge, 1, kBridgeName);
    eng::Node* left = getChildByName(kRightName);
    left->setName(kLeftName);

    const auto [w2, x2] = drawRightPillar(model_->layout(), model_->right().width);
    // With the design area starting at 0, a right pillar 60 wide at 300 moves to 20 + 30 = 50, so
    // shift is -250 and a walker who landed at 310 ends at 60.
    const float shift = model_->cross(landedX, w2, x2);

    // The next stick grows from where the walker landed.
    stick_->setRotation(0);
    stick_->setPositionX(landedX);
    stick_->setContentSize({StickModel::kStickWidth, StickModel::kStartHeight});
    placeWalker();

    auto* right = makePillar(w2, model_->entryCentre(w2), kRightName);
    // Stick and walker stay in front of the pillars, also of the one that just came.
    reorderChild(stick_, 1);

    eng::AnimationGroup slide([this] { input_.locked = false; });
    slide.run(left,
              eng::MoveTo::create(kSlideSeconds, {model_->left().centre, StickModel::kPillarHeight / 2}));
    slide.run(stick_, eng::MoveBy::create(kSlideSeconds, {shift, 0}));
    slide.run(right, eng::MoveTo::create(kSlideSeconds, {x2, StickModel::kPillarHeight / 2}));
    // These two remove themselves after sliding out and are not part of the group whose callback
    // lifts the lock.
    for (eng::Node* gone : {leaving, static_cast<eng::Node*>(bridge)})
        gone->runAction(
            eng::Sequence::create(eng::MoveBy::create(kSlideSeconds, {shift, 0}), eng::RemoveSelf::create()));
}

bool CStickLevel::applyMove(std::string_view text) {
    const StickMove move = parseStickMove(text);
    switch (move.kind) {
    case StickMove::Kind::Hold: return holdStick();
    case StickMove::Kind::Release: return releaseStick();
    case StickMove::Kind::Stick:
        // idle() is needed because holdStick() alone would also accept a stick that is already
        // growing. Hold, height and release happen in one call with no tick between, so nothing is
        // added to the length.
        if (!input_.idle() || !holdStick()) return false;
        model_->setHeight(move.length);
        stick_->setContentSize({StickModel::kStickWidth, model_->stickHeight()});
        placeWalker();
        return releaseStick();
    case StickMove::Kind::None: break;
    }
    // A string_view need not end in a zero byte, so its length is passed along.
    ENG_LOGW("stick", "not a move: '%.*s'", static_cast<int>(text.size()), text.data());
    return false;
}

} // namespace tg
