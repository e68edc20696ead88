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
    m_pWalker = eng::Sprite::create(file);
    layout.walkerHeight = m_pWalker->getContentSize().height;
    m_model = std::make_unique<StickModel>(layout, w1, w2, x2);

    makePillar(m_model->left().width, m_model->left().centre, kLeftName);
    makePillar(m_model->right().width, m_model->right().centre, kRightName);

    m_pStick = eng::LayerColor::create(kBlack, StickModel::kStickWidth, StickModel::kStartHeight);
    m_pStick->setIgnoreAnchorPointForPosition(false);
    m_pStick->setAnchorPoint({0.5f, 0});
    m_pStick->setPosition(m_model->stickX(), StickModel::kPillarHeight);
    addChild(m_pStick, 1, kStickName);
    m_pStick->addChild(m_pWalker, 1, kWalkerName);
    placeWalker();

    auto* line = eng::DrawNode::create();
    line->setLineWidth(kLineWidth);
    line->drawLine({0, StickModel::kPillarHeight - 1}, {g_viewSize.width, StickModel::kPillarHeight - 1},
                   kRed);
    addChild(line, 0, kLineName);
}

void CStickLevel::placeWalker() {
    m_pWalker->setPosition(StickModel::kStickWidth / 2, m_model->walkerHalf() + m_model->stickHeight());
}

eng::Vec2 CStickLevel::walkerPosition() const {
    return convertToNodeSpace(m_pStick->convertToWorldSpace(m_pWalker->getPosition()));
}

bool CStickLevel::holdStick() { return isPlaying() && m_input.begin(); }

bool CStickLevel::releaseStick() {
    if (!isPlaying() || !m_input.end()) return false;
    fall();
    return true;
}

void CStickLevel::gamePaused() { m_input.letGo(); }

void CStickLevel::gameTick(float dt) {
    if (!m_input.growing || !m_model->grow(dt)) return;
    m_pStick->setContentSize({StickModel::kStickWidth, m_model->stickHeight()});
    placeWalker();
}

void CStickLevel::fall() {
    m_pStick->runAction(eng::Sequence::create(
        eng::EaseBounceOut::create(eng::RotateTo::create(kFallSeconds, m_model->fallAngle())),
        eng::CallFunc::create([this] { landed(); })));
}

void CStickLevel::landed() {
    if (m_model->holds(walkerPosition().x)) {
        PlaySoundAndMusic(kSoundClick);
        AddScoreAction(StickModel::kPointsPerCrossing);
        ContinueGame();
        return;
    }
    // Short or too long: the stick swings on, down into the gap, and the walker with it.
    PlaySoundAndMusic(kSoundHit);
    m_pStick->runAction(eng::Sequence::create(
        eng::EaseBounceOut::create(eng::RotateTo::create(kFallSeconds, m_model->hangAngle())),
        eng::CallFunc::create([this] {
            m_input.locked = false;
            endGame(EndReason::StickMissed);
        })));
}

void CStickLevel::ContinueGame() {
    const float landedX = walkerPosition().x;
    // The pillar and the bridge just crossed slide away with the scene rather than vanish; they leave
    // the game's names at once.
    eng::Node* leaving = getChildByName(kLeftName);
    leaving->setName(kLeavingName);
    auto* bridge = eng::LayerColor::create(kBlack, StickModel::kStickWidth, m_model->stickHeight());
    bridge->setIgnoreAnchorPointForPosition(false);
    bridge->setAnchorPoint({0.5f, 0});
    bridge->setPosition(m_pStick->getPosition());
    bridge->setRotation(m_pStick->getRotation());
    addChild(bridge, 1, kBridgeName);
    eng::Node* left = getChildByName(kRightName);
    left->setName(kLeftName);

    const auto [w2, x2] = drawRightPillar(m_model->layout(), m_model->right().width);
    const float shift = m_model->cross(landedX, w2, x2);

    // The next stick grows from where the walker landed.
    m_pStick->setRotation(0);
    m_pStick->setPositionX(landedX);
    m_pStick->setContentSize({StickModel::kStickWidth, StickModel::kStartHeight});
    placeWalker();

    auto* right = makePillar(w2, m_model->entryCentre(w2), kRightName);
    // Stick and walker stay in front of the pillars, also of the one that just came.
    reorderChild(m_pStick, 1);

    eng::AnimationGroup slide([this] { m_input.locked = false; });
    slide.run(left,
              eng::MoveTo::create(kSlideSeconds, {m_model->left().centre, StickModel::kPillarHeight / 2}));
    slide.run(m_pStick, eng::MoveBy::create(kSlideSeconds, {shift, 0}));
    slide.run(right, eng::MoveTo::create(kSlideSeconds, {x2, StickModel::kPillarHeight / 2}));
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
        if (!m_input.idle() || !holdStick()) return false;
        m_model->setHeight(move.length);
        m_pStick->setContentSize({StickModel::kStickWidth, m_model->stickHeight()});
        placeWalker();
        return releaseStick();
    case StickMove::Kind::None: break;
    }
    ENG_LOGW("stick", "not a move: '%.*s'", static_cast<int>(text.size()), text.data());
    return false;
}

} // namespace tg
