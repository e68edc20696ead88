#include "games/bubble/CBubbleLevel.h"
#include "games/shooter/NextBall.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "ui/StarBurst.h"

namespace tg {

namespace {
constexpr float kKeyAimDegreesPerSecond = 90;

const char* const kBubblePictureFormat = "my/bubble/2/%d.png";
const char* const kShooterPicture = "my/btn/shooter.png";
const char* const kEyePicture = "my/btn/eye.png";
const char* const kLinePicture = "my/btn/line.png";
const char* const kTrailPicture = "my/btn/tuo_wei.png";

// Node names other code looks up.
const char* const kShotName = "paopao";
const char* const kCurrentName = "paopao2";
const char* const kNextName = "next_ball";
const char* const kPanelName = "score";
const char* const kShooterName = "shooter";

constexpr int kGridZ = 1;
constexpr int kWallZ = 1;
constexpr int kShooterZ = 3;
constexpr int kTrailZ = 4;
constexpr int kShotZ = 5;
constexpr int kGuideZ = 2; // over the grid, under the shooter and the shots
constexpr int kBurstZ = 10;
constexpr int kLineZ = 0;
constexpr int kInShooterFrontZ = 1;
constexpr int kInShooterBackZ = -1;
// The next bubble waits upright beside the shooter, whole and clear of it, wherever it aims.
const eng::Vec2 kNextBeside{78, -18};

constexpr int kGridCategory = 1;
constexpr int kShotGroup = 1;
// The walls' boxes are 50 thick; their inner faces stand this far outside the wall lines.
constexpr float kWallHalfThickness = 25;
constexpr float kWallFaceGap = 2;
constexpr float kCeilingLift = 2; // the ceiling box sits this far above the panel
constexpr float kRecoilDistance = 5;
constexpr float kEyeFlashSeconds = 0.1f;
constexpr float kTrailTintSeconds = 0.2f;
constexpr float kFallToY = -30;
const eng::Color3B kTrailTints[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {0, 255, 255},
                                    {255, 255, 0}, {255, 0, 255}, {255, 255, 255}};

const eng::PhysicsMaterial kBouncy{0, 1, 0}; // reflects without loss

float radians(float degrees) { return degrees * 3.14159265358979f / 180; }

eng::Vec2 toVec(const BubblePoint& p) { return {p.x, p.y}; }

// The bounding box of a node in the coordinates of `space` (an ancestor).
eng::Rect boxIn(const eng::Node* node, const eng::Node* space) {
    const eng::Size s = node->getContentSize();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const eng::Vec2 corner :
         {eng::Vec2(0, 0), eng::Vec2(s.width, 0), eng::Vec2(0, s.height), eng::Vec2(s.width, s.height)}) {
        const eng::Vec2 p = space->convertToNodeSpace(node->convertToWorldSpace(corner));
        if (first) minX = maxX = p.x, minY = maxY = p.y, first = false;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void setMasks(eng::PhysicsBody* body, int category, int collision, int contactTest) {
    body->setCategoryBitmask(category);
    body->setCollisionBitmask(collision);
    body->setContactTestBitmask(contactTest);
}

} // namespace

eng::Scene* CBubbleLevel::createScene() { return createLevelScene<CBubbleLevel>(SceneKind::WithPhysics); }

CBubbleLevel* CBubbleLevel::create() { return eng::createNode<CBubbleLevel>(); }

CBubbleLevel::CBubbleLevel() : CLevelFrame(kGameBubble) {}

eng::Vec2 CBubbleLevel::cellPosition(int cell) const {
    return bubbleCellExists(cell) ? toVec(m_grid.position(cell)) : eng::Vec2();
}

eng::ParticleSystem* CBubbleLevel::cellBurst(int cell) const {
    auto it = m_mapLizi.find(cell);
    return it == m_mapLizi.end() ? nullptr : it->second;
}

eng::Node* CBubbleLevel::shooterNode() const { return getChildByTag(kShooterTag); }

int CBubbleLevel::cellOf(const eng::Node* bubble) const {
    // The bubble table is small; a scan in cell order finds the resting place.
    auto it =
        std::find_if(m_mapPP.begin(), m_mapPP.end(), [bubble](const auto& e) { return e.second == bubble; });
    return it == m_mapPP.end() ? bubble::kNoCell : it->first;
}

std::string CBubbleLevel::colourPicture(int colour) const {
    const auto& active = m_colours.active();
    const int picture = colour >= 0 && colour < static_cast<int>(active.size()) ? active[colour] : 1;
    char name[48];
    std::snprintf(name, sizeof name, kBubblePictureFormat, picture);
    return name;
}

int CBubbleLevel::randomColour() const {
    return eng::Random::shared().uniformInt(0, static_cast<int>(m_colours.active().size()) - 1);
}

eng::Sprite* CBubbleLevel::makeBubble(int colour, float scale) {
    auto* sprite = eng::Sprite::create(colourPicture(colour));
    sprite->setScale(scale);
    sprite->setTag(colour);
    return sprite;
}

eng::Sprite* CBubbleLevel::makeGridBubble(int colour, int cell) {
    eng::Sprite* sprite = makeBubble(colour, kBubbleScale);
    sprite->setPosition(cellPosition(cell));
    auto body = eng::PhysicsBody::createCircle(m_fBubbleRadius);
    body->setGravityEnable(false);
    // Never pushed by a shot, but every touch of one is reported.
    setMasks(body.get(), kGridCategory, 0, kGridCategory);
    sprite->setPhysicsBody(std::move(body));
    addChild(sprite, kGridZ, "");
    return sprite;
}

std::map<int, int> CBubbleLevel::startBoard() {
    std::map<int, int> board;
    for (int cell = 1; cell <= bubble::kStartCells; ++cell) board[cell] = randomColour();
    return board;
}

bool CBubbleLevel::buildGame() {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    m_shooter = {};
    m_rowTimer = {};

    // Six colours of the ten.
    for (int i = 0; i < bubble::kStartColours; ++i)
        m_colours.activate(
            eng::Random::shared().uniformInt(0, static_cast<int>(m_colours.remaining().size()) - 1));
    {
        auto* probe = eng::Sprite::create(colourPicture(0));
        m_fBubbleRadius = std::max(1.0f, probe->getContentSize().width / 2 - 4);
    }

    // The panel is the ceiling.
    if (eng::Node* panel = getChildByName(kPanelName)) {
        const eng::Size ps = panel->getContentSize();
        auto ceiling = eng::PhysicsBody::createBox(ps, {}, {0, kCeilingLift});
        ceiling->setDynamic(false);
        ceiling->setGravityEnable(false);
        setMasks(ceiling.get(), kGridCategory, 0, kGridCategory);
        panel->setPhysicsBody(std::move(ceiling));
    }

    // The grid: cells, bursts, the first rows and the danger line.
    m_grid = BubbleGrid({g_vStart.x + 22, viewH - panelHeight() - 22});
    for (int cell = 1; cell <= bubble::kCellCount; ++cell)
        m_mapLizi[cell] = makeStarBurst(this, cellPosition(cell), kBurstZ);
    for (auto [cell, colour] : startBoard()) {
        if (!bubbleCellExists(cell) || colour < 0 || colour >= static_cast<int>(m_colours.active().size()))
            continue;
        m_mapPP[cell] = makeGridBubble(colour, cell);
        m_grid.put(cell, colour);
    }
    batchGrid();
    auto* line = eng::Sprite::create(kLinePicture);
    line->setColor({255, 0, 0});
    line->setPosition(g_designSize.width / 2 + g_vStart.x, cellPosition(107).y);
    addChild(line, kLineZ);

    buildShooter();
    CreateBianK();
    guide_.attach(this, kGuideZ);

    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
        return touchBegan(convertTouchToNodeSpace(t));
    };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event*) { touchMoved(convertTouchToNodeSpace(t)); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) { touchEnded(convertTouchToNodeSpace(t)); };
    touches->onTouchCancelled = [this](eng::Touch*, eng::Event*) { guide_.setHeld(false); };
    addGameListener(std::move(touches));
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto contacts = eng::EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](eng::PhysicsContact& c) { return onContactBegin(c); };
    dispatcher->addEventListenerWithSceneGraphPriority(std::move(contacts), this);
    (void)viewW;
    return true;
}

void CBubbleLevel::buildShooter() {
    auto* shooter = eng::Sprite::create(kShooterPicture);
    const eng::Size ss = shooter->getContentSize();
    shooterAt_ = {g_viewSize.width / 2, ss.height / 2 + 15};
    shooter->setPosition(shooterAt_);
    addChild(shooter, kShooterZ, kShooterTag);
    shooter->setName(kShooterName);

    int i = 0;
    for (const char* name : {"eyeL", "eyeR"}) {
        auto* eye = eng::Sprite::create(kEyePicture);
        eye->setPosition(i++ ? 60 : 30, 40);
        shooter->addChild(eye, 1, name);
        eye->setOpacity(0); // hidden until a shot makes it flash
    }

    m_vCurrentPos = {ss.width / 2, ss.height - 10};
    const struct {
        const char* name;
        eng::Vec2 at;
        float scale;
        int z;
    } places[] = {{kCurrentName, m_vCurrentPos, kBubbleScale, kInShooterFrontZ},
                  {kNextName, nextPlace(), kNextScale, kInShooterBackZ}};
    for (const auto& p : places) {
        eng::Sprite* b = makeBubble(randomColour(), p.scale);
        b->setPosition(p.at);
        auto body = eng::PhysicsBody::createCircle(m_fBubbleRadius, kBouncy);
        body->setGravityEnable(false);
        setMasks(body.get(), 0, 0, 0); // takes no part
        b->setPhysicsBody(std::move(body));
        shooter->addChild(b, p.z, p.name);
    }
}

void CBubbleLevel::CreateBianK() {
    const float viewH = g_viewSize.height;
    for (int side : {-1, 1}) {
        auto* wall = eng::Sprite::create(kLinePicture);
        const float w = wall->getContentSize().width;
        const float s = w > 0 ? viewH / w : 1;
        wall->setRotation(90);
        wall->setScaleX(s);
        wall->setPosition(g_vStart.x + (side > 0 ? g_designSize.width : 0), viewH / 2);
        // In the wall's own axes: x runs along it (stretched by s), +y points right after the turn. The
        // inner face sits 2 units outside the line over the whole visible height.
        auto body = eng::PhysicsBody::createBox({(viewH + 20) / s, 2 * kWallHalfThickness}, kBouncy,
                                                {0, side * (kWallHalfThickness + kWallFaceGap)});
        body->setDynamic(false);
        body->setGravityEnable(false);
        setMasks(body.get(), 1, 1, 0);
        wall->setPhysicsBody(std::move(body));
        addChild(wall, kWallZ);
    }
}

eng::Vec2 CBubbleLevel::nextPlace() const { return nextBallPlace(shooterNode(), kNextBeside, m_shooter.aim); }

void CBubbleLevel::placeNext(eng::Node* bubble) const {
    placeNextBall(shooterNode(), bubble, kNextBeside, m_shooter.aim);
}

void CBubbleLevel::keepNextBeside() {
    keepNextBallBeside(shooterNode(), kNextName, m_shooter.busy, kNextBeside, m_shooter.aim);
}

ShotField CBubbleLevel::shotField() const {
    ShotField f;
    f.shotRadius = m_fBubbleRadius * kBubbleScale;
    f.targets.reserve(m_mapPP.size());
    for (const auto& [cell, b] : m_mapPP)
        f.targets.push_back({{b->getPositionX(), b->getPositionY()}, m_fBubbleRadius * b->getScale()});
    f.walls = true;
    f.leftWall = g_vStart.x - kWallFaceGap;
    f.rightWall = g_vStart.x + g_designSize.width + kWallFaceGap;
    if (eng::Node* panel = getChildByName(kPanelName)) {
        f.ceiling = true;
        f.ceilingY = panel->getPositionY() - panel->getContentSize().height / 2 + kCeilingLift;
    }
    f.minX = -kOffscreenMargin;
    f.minY = -kOffscreenMargin;
    f.maxX = g_viewSize.width + kOffscreenMargin;
    f.maxY = g_viewSize.height + kOffscreenMargin;
    return f;
}

ShotPath CBubbleLevel::aimPath() const {
    eng::Node* shooter = shooterNode();
    if (!shooter) return {};
    // From where the shot is made: the current bubble's place with the shooter back at rest.
    const eng::Size ss = shooter->getContentSize();
    const ShotPoint start =
        launchPoint({shooterAt_.x, shooterAt_.y},
                    {m_vCurrentPos.x - ss.width / 2, m_vCurrentPos.y - ss.height / 2}, m_shooter.aim);
    return traceShot(start, m_shooter.aim, shotField());
}

void CBubbleLevel::gamePaused() { guide_.setHeld(false); }

// --- touches ---

bool CBubbleLevel::onShooter(const eng::Vec2& p) const {
    eng::Node* shooter = shooterNode();
    if (!shooter) return false;
    // The next bubble peeks out below the shooter: a finger on it means the shooter too.
    eng::Node* next = shooter->getChildByName(kNextName);
    return shooter->getBoundingBox().containsPoint(p) || (next && boxIn(next, this).containsPoint(p));
}

bool CBubbleLevel::touchBegan(const eng::Vec2& p) {
    if (!isPlaying()) return false;
    const bool aiming = !onShooter(p);
    if (aiming) aimAt(p);
    guide_.setHeld(aiming);
    return true;
}

void CBubbleLevel::touchMoved(const eng::Vec2& p) {
    if (isPlaying()) aimAt(p);
}

void CBubbleLevel::touchEnded(const eng::Vec2& p) {
    guide_.setHeld(false);
    if (!isPlaying() || m_shooter.busy) return;
    if (onShooter(p))
        swapBubbles();
    else
        fire();
}

void CBubbleLevel::aimAt(const eng::Vec2& p) {
    eng::Node* shooter = shooterNode();
    if (!shooter) return;
    const eng::Vec2 s = shooter->getPosition();
    if (const std::optional<float> angle = bubbleAimTowards(p.x - s.x, p.y - s.y)) {
        m_shooter.aim = *angle;
        shooter->setRotation(*angle);
        keepNextBeside();
    }
}

void CBubbleLevel::gameKey(int keyCode) {
    // Left and Right turn the aim while held (gameTick); Space fires where it points, Down swaps.
    if (keyCode == static_cast<int>(eng::KeyCode::KEY_SPACE)) applyMove(aimMoveText("shoot", m_shooter.aim));
    if (keyCode == static_cast<int>(eng::KeyCode::KEY_DOWN_ARROW)) applyMove("swap");
}

bool CBubbleLevel::applyMove(std::string_view text) {
    const std::optional<BubbleMove> move = parseBubbleMove(text);
    if (!move) return false;
    if (move->kind == BubbleMove::Kind::Swap) return swapBubbles();
    if (m_shooter.busy || m_bInsertingRow) return false;
    m_shooter.aim = move->angle;
    if (eng::Node* shooter = shooterNode()) shooter->setRotation(move->angle);
    return fire();
}

// --- the shooter ---

bool CBubbleLevel::swapBubbles() {
    eng::Node* shooter = shooterNode();
    if (m_shooter.busy || !shooter) return false;
    eng::Node* current = shooter->getChildByName(kCurrentName);
    eng::Node* next = shooter->getChildByName(kNextName);
    if (!current || !next) return false;
    m_shooter.busy = true;
    current->setName(kNextName);
    next->setName(kCurrentName);
    eng::AnimationGroup group([this] { m_shooter.busy = false; });
    auto moveTo = [this, shooter](eng::Node* b, bool toNext, int z, float scale) {
        return eng::Sequence::create(eng::ScaleTo::create(kReloadStepSeconds, 0.1f),
                                     eng::CallFunc::create([=, this] {
                                         if (toNext) {
                                             placeNext(b);
                                         } else {
                                             b->setPosition(m_vCurrentPos);
                                             b->setRotation(0);
                                         }
                                         shooter->reorderChild(b, z);
                                     }),
                                     eng::ScaleTo::create(kReloadStepSeconds, scale));
    };
    group.run(current, moveTo(current, true, kInShooterBackZ, kNextScale));
    group.run(next, moveTo(next, false, kInShooterFrontZ, kBubbleScale));
    return true;
}

bool CBubbleLevel::fire() {
    eng::Node* shooter = shooterNode();
    if (m_shooter.busy || m_bInsertingRow || !shooter) return false;
    eng::Node* current = shooter->getChildByName(kCurrentName);
    eng::Node* next = shooter->getChildByName(kNextName);
    if (!current || !next) return false;
    PlaySoundAndMusic(kSoundClick);

    eng::Sprite* fresh = makeBubble(randomColour(), kNextScale);
    placeNext(fresh);
    auto body = eng::PhysicsBody::createCircle(m_fBubbleRadius, kBouncy);
    body->setGravityEnable(false);
    setMasks(body.get(), 0, 0, 0);
    fresh->setPhysicsBody(std::move(body));
    shooter->addChild(fresh, kInShooterBackZ, kNextName);

    m_shooter.busy = true;
    guide_.shotFired(m_shooter.aim);
    current->setName(kShotName);
    next->setName(kCurrentName);
    // Reloaded 0.16 s after the release, whatever earlier shots do.
    const eng::Vec2 currentPos = m_vCurrentPos;
    next->runAction(eng::Sequence::create(eng::ScaleTo::create(kReloadStepSeconds, 0.1f),
                                          eng::CallFunc::create([=] {
                                              next->setPosition(currentPos);
                                              next->setRotation(0);
                                              shooter->reorderChild(next, kInShooterFrontZ);
                                          }),
                                          eng::ScaleTo::create(kReloadStepSeconds, kBubbleScale),
                                          eng::CallFunc::create([this] { m_shooter.busy = false; })));

    for (const char* name : {"eyeL", "eyeR"})
        if (eng::Node* eye = shooter->getChildByName(name)) {
            eye->stopAllActions();
            eye->runAction(eng::Sequence::create(eng::FadeOut::create(0),
                                                 eng::FadeIn::create(kEyeFlashSeconds),
                                                 eng::FadeOut::create(kEyeFlashSeconds)));
        }

    shooter->stopAllActions();
    const float a = radians(m_shooter.aim);
    const eng::Vec2 s = shooter->getPosition();
    shooter->runAction(eng::Sequence::create(
        eng::MoveTo::create(kRecoilStepSeconds,
                            {s.x - kRecoilDistance * std::sin(a), s.y - kRecoilDistance * std::cos(a)}),
        eng::MoveTo::create(kRecoilStepSeconds, s), eng::CallFunc::create([this, shooter] {
            if (eng::Node* b = shooter->getChildByName(kShotName)) CreateShooter(b);
        })));
    return true;
}

void CBubbleLevel::CreateShooter(eng::Node* b) {
    const int colour = b->getTag();
    const eng::Vec2 at = convertToNodeSpace(b->getParent()->convertToWorldSpace(b->getPosition()));
    b->removeFromParent();

    eng::Sprite* shot = makeBubble(colour, kBubbleScale);
    shot->setPosition(at);
    auto body = eng::PhysicsBody::createCircle(m_fBubbleRadius, kBouncy);
    body->setRotationEnable(false);
    body->setGravityEnable(false);
    body->setGroup(kShotGroup);
    setMasks(body.get(), 1, 1, 1);
    // The aim of this moment, 0.1 s after the release.
    const ShotPoint d = shotDirection(m_shooter.aim);
    body->setVelocity({kShotSpeed * d.x, kShotSpeed * d.y});
    shot->setPhysicsBody(std::move(body));
    addChild(shot, kShotZ, kShotName);
    m_mapTuoWei[shot] = CreateTuoWei(at);
}

eng::MotionStreak* CBubbleLevel::CreateTuoWei(const eng::Vec2& pos) {
    auto* trail = eng::MotionStreak::create(0.5f, 3, 32, {255, 255, 255}, kTrailPicture);
    trail->setPosition(pos);
    addChild(trail, kTrailZ);
    if (!isScheduled("onUpdate")) schedule([this](float dt) { onUpdate(dt); }, "onUpdate");
    const auto& t = kTrailTints;
    trail->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::TintTo::create(kTrailTintSeconds, t[0].r, t[0].g, t[0].b),
                              eng::TintTo::create(kTrailTintSeconds, t[1].r, t[1].g, t[1].b),
                              eng::TintTo::create(kTrailTintSeconds, t[2].r, t[2].g, t[2].b),
                              eng::TintTo::create(kTrailTintSeconds, t[3].r, t[3].g, t[3].b),
                              eng::TintTo::create(kTrailTintSeconds, t[4].r, t[4].g, t[4].b),
                              eng::TintTo::create(kTrailTintSeconds, t[5].r, t[5].g, t[5].b),
                              eng::TintTo::create(kTrailTintSeconds, t[6].r, t[6].g, t[6].b))));
    return trail;
}

void CBubbleLevel::onUpdate(float) {
    const float m = kOffscreenMargin;
    std::vector<eng::Sprite*> gone;
    for (auto& [shot, trail] : m_mapTuoWei) {
        const eng::Vec2 p = shot->getPosition();
        trail->setPosition(p);
        // Nothing should let a shot out, but one that got out would fly for ever and hold back the rows.
        if (p.x < -m || p.y < -m || p.x > g_viewSize.width + m || p.y > g_viewSize.height + m)
            gone.push_back(shot);
    }
    for (eng::Sprite* shot : gone) {
        ENG_LOGW("bubble", "a shot left the screen at (%.0f, %.0f); removed", shot->getPositionX(),
                 shot->getPositionY());
        removeTrail(shot);
        shot->removeFromParent();
    }
}

void CBubbleLevel::removeTrail(eng::Node* shot) {
    auto it = m_mapTuoWei.find(static_cast<eng::Sprite*>(shot));
    if (it == m_mapTuoWei.end()) return;
    it->second->removeFromParent();
    m_mapTuoWei.erase(it);
}

// --- landing ---

bool CBubbleLevel::onContactBegin(eng::PhysicsContact& contact) {
    eng::Node* a = contact.getNodeA();
    eng::Node* b = contact.getNodeB();
    if (!a || !b) return false;
    PlaySoundAndMusic(kSoundClick);
    const bool aShot = a->getName() == kShotName, bShot = b->getName() == kShotName;
    if (a->getName() == kPanelName || b->getName() == kPanelName) {
        eng::Node* shot = a->getName() == kPanelName ? b : a;
        if (shot->getName() == kShotName) landOnCeiling(shot);
    } else if (aShot != bShot) {
        landBeside(aShot ? a : b, aShot ? b : a);
    }
    return false;
}

void CBubbleLevel::landOnCeiling(eng::Node* shot) {
    const eng::Vec2 p = shot->getPosition();
    const int cell = m_grid.snapToCeiling({p.x, p.y});
    if (cell == bubble::kNoCell) return; // the top row is full: it flies on
    placeShot(shot, cell);
}

void CBubbleLevel::landBeside(eng::Node* shot, eng::Node* hit) {
    const int hitCell = cellOf(hit);
    if (hitCell == bubble::kNoCell) return; // not a resting bubble (one that has just burst, say)
    const eng::Vec2 p = shot->getPosition();
    const int cell = m_grid.snapBeside(hitCell, {p.x, p.y});
    if (cell == bubble::kNoCell) {
        endGame(EndReason::BubblesLine); // nowhere to rest
        return;
    }
    if (cell > bubble::kLastSafeCell) endGame(EndReason::BubblesLine);
    placeShot(shot, cell);
}

void CBubbleLevel::placeShot(eng::Node* shot, int cell) {
    if (eng::PhysicsBody* body = shot->getPhysicsBody()) {
        body->setVelocity({});
        body->resetForces();
        body->setAngularVelocity(0);
        body->setGroup(0);
        setMasks(body, kGridCategory, 0, kGridCategory);
    }
    shot->runAction(eng::MoveTo::create(0, cellPosition(cell))); // onto the cell on the next frame
    shot->setName("");
    auto* sprite = static_cast<eng::Sprite*>(shot);
    m_mapPP[cell] = sprite;
    m_grid.put(cell, shot->getTag());
    batchGrid();
    removeTrail(shot);
    ++m_nChangesSinceBurst;
    if (isGameOver()) return;
    Resolve(cell);
}

void CBubbleLevel::Resolve(int cell) {
    const BubbleGrid::Resolution r = m_grid.resolve(cell);
    if (r.burst.empty()) return;
    m_nChangesSinceBurst = 0;
    PlaySoundAndMusic(kSoundHit);
    for (int n : r.burst) {
        auto it = m_mapPP.find(n);
        if (it == m_mapPP.end()) continue;
        eng::Sprite* b = it->second;
        m_mapPP.erase(it);
        if (eng::PhysicsBody* body = b->getPhysicsBody()) body->removeAllShapes();
        leave(b, eng::ScaleTo::create(kBurstSeconds, 0));
        if (eng::ParticleSystem* burst = cellBurst(n)) burst->resetSystem();
    }
    for (int n : r.fallen) {
        auto it = m_mapPP.find(n);
        if (it == m_mapPP.end()) continue;
        eng::Sprite* b = it->second;
        m_mapPP.erase(it);
        dropBubble(b);
    }
    AddScoreAction(r.points);
    dumpGrid();
}

void CBubbleLevel::dropBubble(eng::Sprite* b) {
    if (eng::PhysicsBody* body = b->getPhysicsBody()) body->removeAllShapes();
    leave(b, eng::EaseSineIn::create(eng::MoveTo::create(kFallSeconds, {b->getPositionX(), kFallToY})));
}

void CBubbleLevel::leave(eng::Sprite* b, eng::ActionPtr animation) {
    m_vLeaving.push_back(b);
    b->runAction(eng::Sequence::create(
        std::move(animation), eng::CallFunc::create([this, b] {
            m_vLeaving.erase(std::remove(m_vLeaving.begin(), m_vLeaving.end(), b), m_vLeaving.end());
        }),
        eng::RemoveSelf::create()));
}

void CBubbleLevel::dumpGrid() const {
    if (!s_bDumpGrid) return;
    const char* const rule = "==========================";
    ENG_LOGD("bubble", "%s", rule);
    for (const auto& entry : m_mapPP) ENG_LOGD("bubble", "%d", entry.first);
    ENG_LOGD("bubble", "%s", rule);
}

void CBubbleLevel::batchGrid() {
    // Resting bubbles never overlap, so their order among themselves does not show; drawn colour by colour
    // they take one draw call a colour instead of one a change of colour.
    std::vector<eng::Sprite*> order(m_vLeaving);
    order.reserve(m_mapPP.size() + m_vLeaving.size());
    for (const auto& entry : m_mapPP) order.push_back(entry.second);
    std::stable_sort(order.begin(), order.end(),
                     [](const eng::Sprite* a, const eng::Sprite* b) { return a->getTag() < b->getTag(); });
    for (eng::Sprite* b : order) reorderChild(b, kGridZ);
}

// --- the rows ---

void CBubbleLevel::gameTick(float dt) {
    if (const float turn = heldAimTurn(dt, kKeyAimDegreesPerSecond); turn != 0 && !m_shooter.busy) {
        m_shooter.aim = std::clamp(m_shooter.aim + turn, -bubble::kMaxAimDegrees, bubble::kMaxAimDegrees);
        if (eng::Node* shooter = shooterNode()) shooter->setRotation(m_shooter.aim);
    }
    keepNextBeside();
    guide_.update(
        dt, m_shooter.aim, [this] { return aimPath(); }, m_fBubbleRadius * kBubbleScale);
    const bool shotFlying = getChildByName(kShotName) != nullptr;
    if (m_rowTimer.tick(dt, m_grid.empty(), shotFlying)) insertRow();
}

void CBubbleLevel::insertRow() {
    m_bInsertingRow = true;
    ++m_nChangesSinceBurst;
    eng::AnimationGroup group([this] { m_bInsertingRow = false; });

    if (m_colours.gainDue(score()))
        m_colours.gain(
            score(), eng::Random::shared().uniformInt(0, static_cast<int>(m_colours.remaining().size()) - 1));
    std::array<int, bubble::kNewRowCells> colours{};
    for (int& c : colours) c = randomColour();

    const BubbleGrid::RowPush push = m_grid.insertRow(colours);
    std::map<int, eng::Sprite*> table;
    for (int i = 0; i < bubble::kNewRowCells; ++i) {
        eng::Sprite* b = makeGridBubble(colours[i], i + 1);
        b->setScale(0);
        group.run(b, eng::ScaleTo::create(kRowInsertSeconds, kBubbleScale));
        table[i + 1] = b;
    }
    for (auto [from, to] : push.moved) {
        auto it = m_mapPP.find(from);
        if (it == m_mapPP.end()) continue;
        table[to] = it->second;
        group.run(it->second,
                  eng::EaseSineOut::create(eng::MoveTo::create(kRowInsertSeconds, cellPosition(to))));
    }
    // Pushed past the last cell: there is no cell for them, they drop away.
    for (int from : push.pushedOut)
        if (auto it = m_mapPP.find(from); it != m_mapPP.end()) dropBubble(it->second);
    m_mapPP = std::move(table);
    batchGrid();
    if (push.overflow) endGame(EndReason::BubblesLine);
}

} // namespace tg
