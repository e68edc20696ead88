/*
 * Runs a bubble shooter: bubbles fired from the bottom of the screen come to rest in a grid under
 * the score panel, where groups burst, cut-off bubbles fall and new rows push the rest down.
 * Touches, keys and move text all end in fire, which hands a flying sprite to the physics; its
 * first useful contact files it in a cell, and resolve then clears what that cell sets off. The
 * board is held twice, as colours in grid_ and as sprites in bubbleTable_, both keyed by cell, so
 * the two must change together. The flags shooter_.busy and insertingRow_ hold back a new shot
 * until the running animation calls back.
 */
#include "games/bubble/CBubbleLevel.h"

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
#include "games/shooter/NextBall.h"
#include "games/shooter/ShooterBody.h"
#include "games/shooter/SideWalls.h"
#include "games/shooter/SwapRule.h"
#include "ui/StarBurst.h"

namespace tg {

namespace {
constexpr float kKeyAimDegreesPerSecond = 90;

// The number is a picture number taken from colours_.active(), not the colour index that bubbles
// carry as their tag.
const char* const kBubblePictureFormat = "my/bubble/2/%d.png";
const char* const kLinePicture = "my/btn/line.png";

// Node names other code looks up.
const char* const kShotName = "paopao";
// A bubble passes through these names in order: next_ball while it waits, paopao2 once loaded,
// paopao from the release until it rests, and an empty name in the grid. Contacts, the reload and
// the row timer find bubbles by these names, so each step has to rename at the right moment.
const char* const kCurrentName = "paopao2";
const char* const kNextName = "next_ball";
const char* const kPanelName = "score";

constexpr int kGridZ = 1;
constexpr int kWallZ = 1;
constexpr int kShooterZ = 3;
constexpr int kTrailZ = 4;
constexpr int kShotZ = 5;
constexpr int kGuideZ = 2; // over the grid, under the shooter and the shots
constexpr int kBurstZ = 10;
constexpr int kLineZ = 0;
// The next bubble waits upright beside the shooter, whole and clear of it, wherever it aims.
const eng::Vec2 kNextBeside{78, -18};

constexpr int kGridCategory = 1;
constexpr int kShotGroup = 1;
constexpr float kCeilingLift = 2; // the ceiling box sits this far above the panel
// Below the layer's bottom edge at 0, so a dropped bubble sinks past that edge before it is
// removed.
constexpr float kFallToY = -30;

const eng::PhysicsMaterial kBouncy{0, 1, 0}; // reflects without loss

eng::Vec2 toVec(const BubblePoint& p) { return {p.x, p.y}; }

void setMasks(eng::PhysicsBody* body, int category, int collision, int contactTest) {
    body->setCategoryBitmask(category);
    body->setCollisionBitmask(collision);
    body->setContactTestBitmask(contactTest);
}

} // namespace

// The scene kind matters: landings are found through physics contacts, so a scene without physics
// would let shots pass through the grid.
eng::Scene* CBubbleLevel::createScene() { return createLevelScene<CBubbleLevel>(SceneKind::WithPhysics); }

CBubbleLevel* CBubbleLevel::create() { return eng::createNode<CBubbleLevel>(); }

// The touch handler and the shooter's bubbles get callbacks rather than values, so they read the
// state of the moment they run. The release ignores its point and fires along shooter_.aim, which
// the aim callback has set before.
CBubbleLevel::CBubbleLevel()
    : CLevelFrame(kGameBubble),
      touches_(guide_,
               {[this] { return isPlaying(); }, [this] { return shooter_.busy; },
                [this](const eng::Vec2& p) { return onShooter(p); }, [this](const eng::Vec2& p) { aimAt(p); },
                [this] { swapBubbles(); }, [this](const eng::Vec2&) { fire(); }},
               {}),
      balls_{kCurrentName,       kBubbleScale, kNextScale,
             kReloadStepSeconds, kNextBeside,  [this] { return shooter_.aim; }} {}

// Gives the zero point for a cell that does not exist, so a caller that needs to tell the two
// apart must check bubbleCellExists first.
eng::Vec2 CBubbleLevel::cellPosition(int cell) const {
    return bubbleCellExists(cell) ? toVec(grid_.position(cell)) : eng::Vec2();
}

eng::ParticleSystem* CBubbleLevel::cellBurst(int cell) const {
    auto it = bursts_.find(cell);
    return it == bursts_.end() ? nullptr : it->second;
}

eng::Node* CBubbleLevel::shooterNode() const { return getChildByTag(kShooterTag); }

int CBubbleLevel::cellOf(const eng::Node* bubble) const {
    // The bubble table is small; a scan in cell order finds the resting place.
    auto it = std::find_if(bubbleTable_.begin(), bubbleTable_.end(),
                           [bubble](const auto& e) { return e.second == bubble; });
    return it == bubbleTable_.end() ? bubble::kNoCell : it->first;
}

// A colour is a position in the list of active colours. With active pictures {4, 7}, colour 1
// gives my/bubble/2/7.png, while colour 2 or -1 is out of range and falls back to picture 1.
std::string CBubbleLevel::colourPicture(int colour) const {
    const auto& active = colours_.active();
    const int picture = colour >= 0 && colour < static_cast<int>(active.size()) ? active[colour] : 1;
    char name[48];
    std::snprintf(name, sizeof name, kBubblePictureFormat, picture);
    return name;
}

// The upper bound counts as a possible result, hence the - 1. At least one colour must be active,
// which is why buildGame activates colours before it makes any bubble.
int CBubbleLevel::randomColour() const {
    return eng::Random::shared().uniformInt(0, static_cast<int>(colours_.active().size()) - 1);
}

eng::Sprite* CBubbleLevel::makeBubble(int colour, float scale) {
    auto* sprite = eng::Sprite::create(colourPicture(colour));
    sprite->setScale(scale);
    // The tag is how a bubble remembers its colour: CreateShooter copies it to the flying sprite,
    // placeShot writes it into the grid and batchGrid sorts by it.
    sprite->setTag(colour);
    return sprite;
}

eng::Sprite* CBubbleLevel::makeGridBubble(int colour, int cell) {
    eng::Sprite* sprite = makeBubble(colour, kBubbleScale);
    sprite->setPosition(cellPosition(cell));
    auto body = eng::PhysicsBody::createCircle(bubbleRadius_);
    body->setGravityEnable(false);
    // Never pushed by a shot, but every touch of one is reported.
    setMasks(body.get(), kGridCategory, 0, kGridCategory);
    sprite->setPhysicsBody(std::move(body));
    // The empty name keeps a resting bubble from being taken for a flying shot, both in
    // onContactBegin and in the lookup that gameTick makes.
    addChild(sprite, kGridZ, "");
    return sprite;
}

std::map<int, int> CBubbleLevel::startBoard() {
    std::map<int, int> board;
    for (int cell = 1; cell <= bubble::kStartCells; ++cell) board[cell] = randomColour();
    return board;
}

// The order of the steps matters. Colours come first because pictures are chosen from them, then
// the radius that the bodies use, then the grid that cellPosition asks, and only then bubbles and
// the shooter.
bool CBubbleLevel::buildGame() {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    shooter_ = {};
    rowTimer_ = {};

    // Six colours of the ten.
    for (int i = 0; i < bubble::kStartColours; ++i)
        colours_.activate(
            eng::Random::shared().uniformInt(0, static_cast<int>(colours_.remaining().size()) - 1));
    {
        auto* probe = eng::Sprite::create(colourPicture(0));
        // The body is 4 units smaller all round than the picture, so a shot can brush past a
        // neighbour without landing on it. A picture 60 wide gives a radius of 26; a tiny one
        // still gets at least 1.
        bubbleRadius_ = std::max(1.0f, probe->getContentSize().width / 2 - 4);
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
    grid_ = BubbleGrid({g_vStart.x + 22, viewH - panelHeight() - 22});
    // One burst effect is made per cell up front and stays in place; resolve restarts it whenever
    // that cell bursts.
    for (int cell = 1; cell <= bubble::kCellCount; ++cell)
        bursts_[cell] = makeStarBurst(this, cellPosition(cell), kBurstZ);
    for (auto [cell, colour] : startBoard()) {
        // Entries with an unknown cell or a colour that is not active are skipped, so a board may
        // name cells the grid lacks without upsetting either table.
        if (!bubbleCellExists(cell) || colour < 0 || colour >= static_cast<int>(colours_.active().size()))
            continue;
        bubbleTable_[cell] = makeGridBubble(colour, cell);
        grid_.put(cell, colour);
    }
    batchGrid();
    auto* line = eng::Sprite::create(kLinePicture);
    line->setColor({255, 0, 0});
    // The height is taken from a cell of the grid, so the line moves with the grid when the
    // panel's height changes.
    line->setPosition(g_designSize.width / 2 + g_vStart.x, cellPosition(107).y);
    addChild(line, kLineZ);

    buildShooter();
    CreateBianK();
    guide_.attach(this, kGuideZ);

    addGameListener(touches_.listener(this));
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto contacts = eng::EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](eng::PhysicsContact& c) { return onContactBegin(c); };
    dispatcher->addEventListenerWithSceneGraphPriority(std::move(contacts), this);
    (void)viewW;
    return true;
}

void CBubbleLevel::buildShooter() {
    eng::Sprite* shooter = ShooterBody::make();
    const eng::Size ss = shooter->getContentSize();
    // The shooter's resting place is kept because aimPath must start from it even while the
    // shooter itself is moved by the firing animation.
    shooterAt_ = {g_viewSize.width / 2, ss.height / 2 + 15};
    shooter->setPosition(shooterAt_);
    addChild(shooter, kShooterZ, kShooterTag);
    shooter->setName(ShooterBody::kNodeName);

    // In the shooter's own coordinates, whose origin is its bottom-left corner: a shooter 100 wide
    // and 120 high holds the current bubble at (50, 110).
    currentPos_ = {ss.width / 2, ss.height - 10};
    const struct {
        const char* name;
        eng::Vec2 at;
        float scale;
        int z;
    } places[] = {{kCurrentName, currentPos_, kBubbleScale, ShooterBalls::kFrontZ},
                  {kNextName, balls_.nextPlace(shooter), kNextScale, ShooterBalls::kBackZ}};
    for (const auto& p : places) {
        eng::Sprite* b = makeBubble(randomColour(), p.scale);
        b->setPosition(p.at);
        auto body = eng::PhysicsBody::createCircle(bubbleRadius_, kBouncy);
        body->setGravityEnable(false);
        setMasks(body.get(), 0, 0, 0); // takes no part
        b->setPhysicsBody(std::move(body));
        // Both bubbles are children of the shooter and so turn with it; keepNext has to put the
        // waiting one back upright after a turn.
        shooter->addChild(b, p.z, p.name);
    }
}

void CBubbleLevel::CreateBianK() { addSideWalls(this, kWallZ); }

// Describes the playing field for the aim guide. Its numbers must agree with the physics: the same
// shot radius as in CreateShooter, the same wall gap, and the same lift as on the ceiling body. If
// one of them changes alone, the guide and the real flight part ways. Bubbles that are bursting or
// falling have left bubbleTable_ and so do not block the path.
ShotField CBubbleLevel::shotField() const {
    ShotField f;
    f.shotRadius = bubbleRadius_ * kBubbleScale;
    f.targets.reserve(bubbleTable_.size());
    for (const auto& [cell, b] : bubbleTable_)
        f.targets.push_back({{b->getPositionX(), b->getPositionY()}, bubbleRadius_ * b->getScale()});
    f.walls = true;
    f.leftWall = g_vStart.x - kSideWallGap;
    f.rightWall = g_vStart.x + g_designSize.width + kSideWallGap;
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
    // launchPoint takes the offset from the shooter's centre, hence the half sizes. For a shooter
    // of 100 x 120 the current bubble at (50, 110) becomes (0, 50).
    const ShotPoint start =
        launchPoint({shooterAt_.x, shooterAt_.y},
                    {currentPos_.x - ss.width / 2, currentPos_.y - ss.height / 2}, shooter_.aim);
    return traceShot(start, shooter_.aim, shotField());
}

void CBubbleLevel::gamePaused() { guide_.setHeld(false); }

// --- touches ---

bool CBubbleLevel::onShooter(const eng::Vec2& p) const {
    // The next bubble peeks out below the shooter: a finger on it means the shooter too.
    return onShooterOrNext(this, shooterNode(), p, {kNextName, SwapSpot::NextBox::AsDrawn});
}

bool CBubbleLevel::touchBegan(const eng::Vec2& p) { return touches_.began(p); }

void CBubbleLevel::touchMoved(const eng::Vec2& p) { touches_.moved(p); }

void CBubbleLevel::touchEnded(const eng::Vec2& p) { touches_.ended(p); }

// Turns the shooter toward a point in layer coordinates. Where bubbleAimTowards gives no angle,
// the last aim stays. The stored aim and the node's rotation are set as a pair, since shots and
// the guide read the first and the player sees the second.
void CBubbleLevel::aimAt(const eng::Vec2& p) {
    eng::Node* shooter = shooterNode();
    if (!shooter) return;
    const eng::Vec2 s = shooter->getPosition();
    if (const std::optional<float> angle = bubbleAimTowards(p.x - s.x, p.y - s.y)) {
        shooter_.aim = *angle;
        shooter->setRotation(*angle);
        balls_.keepNext(shooter, shooter_.busy);
    }
}

// Keys are turned into move text and go through applyMove, so a key press is refused under the
// same conditions as a played move.
void CBubbleLevel::gameKey(int keyCode) {
    // Left and Right turn the aim while held (gameTick); Space fires where it points, Down swaps.
    if (keyCode == static_cast<int>(eng::KeyCode::KEY_SPACE)) applyMove(aimMoveText("shoot", shooter_.aim));
    if (keyCode == static_cast<int>(eng::KeyCode::KEY_DOWN_ARROW)) applyMove("swap");
}

bool CBubbleLevel::applyMove(std::string_view text) {
    const std::optional<BubbleMove> move = parseBubbleMove(text);
    if (!move) return false;
    if (move->kind == BubbleMove::Kind::Swap) return swapBubbles();
    // Checked before the aim is stored, so a refused shot leaves the shooter pointing where it
    // was. A swap has left already and is not held back by a row being inserted.
    if (shooter_.busy || insertingRow_) return false;
    shooter_.aim = move->angle;
    if (eng::Node* shooter = shooterNode()) shooter->setRotation(move->angle);
    return fire();
}

// --- the shooter ---

bool CBubbleLevel::swapBubbles() {
    eng::Node* shooter = shooterNode();
    if (shooter_.busy || !shooter) return false;
    eng::Node* current = shooter->getChildByName(kCurrentName);
    eng::Node* next = shooter->getChildByName(kNextName);
    if (!current || !next) return false;
    // Busy until the swap's callback. In between the two bubbles are changing places, and fire
    // would otherwise pick them up halfway.
    shooter_.busy = true;
    balls_.swap(shooter, current, next, currentPos_, [this] { shooter_.busy = false; });
    return true;
}

// Starts a shot and loads the following one at once: current becomes the shot, next becomes
// current, and a fresh bubble takes the waiting place. False, with nothing changed, while the
// shooter is busy, a row is coming in or a bubble is missing.
bool CBubbleLevel::fire() {
    eng::Node* shooter = shooterNode();
    if (shooter_.busy || insertingRow_ || !shooter) return false;
    eng::Node* current = shooter->getChildByName(kCurrentName);
    eng::Node* next = shooter->getChildByName(kNextName);
    if (!current || !next) return false;
    PlaySoundAndMusic(kSoundClick);

    eng::Sprite* fresh = makeBubble(randomColour(), kNextScale);
    balls_.placeNext(shooter, fresh);
    auto body = eng::PhysicsBody::createCircle(bubbleRadius_, kBouncy);
    body->setGravityEnable(false);
    setMasks(body.get(), 0, 0, 0);
    fresh->setPhysicsBody(std::move(body));
    // For a moment two children bear the waiting name. That does no harm because current and next
    // were looked up before, and next is renamed a few lines further down.
    shooter->addChild(fresh, ShooterBalls::kBackZ, kNextName);

    shooter_.busy = true;
    guide_.shotFired(shooter_.aim);
    current->setName(kShotName);
    next->setName(kCurrentName);
    // Reloaded 0.16 s after the release, whatever earlier shots do.
    balls_.reload(shooter, next, currentPos_, [this] { shooter_.busy = false; });
    // The shot leaves the shooter 0.1 s after the release, before the reload ends at 0.16 s and
    // allows another one. So at most one child bears the shot's name when this callback looks for
    // it.
    ShooterBody::shoot(shooter, shooter_.aim, [this, shooter] {
        if (eng::Node* b = shooter->getChildByName(kShotName)) CreateShooter(b);
    });
    return true;
}

// Replaces the bubble on the shooter with a flying one on the layer, in the same place and colour.
// Tag and position are read first, because once the bubble is removed it has no parent to convert
// from and may no longer exist.
void CBubbleLevel::CreateShooter(eng::Node* b) {
    const int colour = b->getTag();
    const eng::Vec2 at = convertToNodeSpace(b->getParent()->convertToWorldSpace(b->getPosition()));
    b->removeFromParent();

    eng::Sprite* shot = makeBubble(colour, kBubbleScale);
    shot->setPosition(at);
    auto body = eng::PhysicsBody::createCircle(bubbleRadius_, kBouncy);
    body->setRotationEnable(false);
    body->setGravityEnable(false);
    body->setGroup(kShotGroup);
    // The contact test bit matches the category of the resting bubbles and the panel, so touching
    // either one is reported to onContactBegin.
    setMasks(body.get(), 1, 1, 1);
    // The aim of this moment, 0.1 s after the release.
    const ShotPoint d = shotDirection(shooter_.aim);
    body->setVelocity({kShotSpeed * d.x, kShotSpeed * d.y});
    shot->setPhysicsBody(std::move(body));
    addChild(shot, kShotZ, kShotName);
    trails_.add(shot, CreateTuoWei(at));
}

eng::MotionStreak* CBubbleLevel::CreateTuoWei(const eng::Vec2& pos) {
    eng::MotionStreak* trail = ShotTrails::make(this, pos, kTrailZ);
    // The first trail starts the per-frame update; later ones find it running and must not
    // schedule it again.
    if (!isScheduled("onUpdate")) schedule([this](float dt) { onUpdate(dt); }, "onUpdate");
    return trail;
}

void CBubbleLevel::onUpdate(float) {
    trails_.follow();
    const float m = kOffscreenMargin;
    // Collected first and removed afterwards, because removing a shot changes the table this loop
    // walks through.
    std::vector<eng::Sprite*> gone;
    for (const auto& [shot, trail] : trails_.table()) {
        const eng::Vec2 p = shot->getPosition();
        // Nothing should let a shot out, but one that got out would fly for ever and hold back the rows.
        if (p.x < -m || p.y < -m || p.x > g_viewSize.width + m || p.y > g_viewSize.height + m)
            gone.push_back(shot);
    }
    for (eng::Sprite* shot : gone) {
        ENG_LOGW("bubble", "a shot left the screen at (%.0f, %.0f); removed", shot->getPositionX(),
                 shot->getPositionY());
        // The trail goes before the sprite, as the trail table is keyed by the sprite's pointer.
        trails_.remove(shot);
        shot->removeFromParent();
    }
}

// --- landing ---

bool CBubbleLevel::onContactBegin(eng::PhysicsContact& contact) {
    // Sorts contacts by name: a shot on the panel lands in the top row, a shot on something that
    // is not a shot tries to land beside it. Two shots meeting do nothing to each other.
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
    // No contact handled here is answered with a push; a landing shot is stopped by placeShot
    // instead.
    return false;
}

void CBubbleLevel::landOnCeiling(eng::Node* shot) {
    const eng::Vec2 p = shot->getPosition();
    const int cell = grid_.snapToCeiling({p.x, p.y});
    if (cell == bubble::kNoCell) return; // the top row is full: it flies on
    placeShot(shot, cell);
}

void CBubbleLevel::landBeside(eng::Node* shot, eng::Node* hit) {
    const int hitCell = cellOf(hit);
    if (hitCell == bubble::kNoCell) return; // not a resting bubble (one that has just burst, say)
    const eng::Vec2 p = shot->getPosition();
    const int cell = grid_.snapBeside(hitCell, {p.x, p.y});
    if (cell == bubble::kNoCell) {
        endGame(EndReason::BubblesLine); // nowhere to rest
        return;
    }
    // The game ends before the bubble is placed. It still takes its cell and is seen there, but
    // placeShot then stops short of resolve, so a landing past the last safe cell loses even if it
    // would have burst a group.
    if (cell > bubble::kLastSafeCell) endGame(EndReason::BubblesLine);
    placeShot(shot, cell);
}

// Turns a flying shot into a resting bubble: it stops, takes the masks of a grid bubble, loses its
// trail and is entered in both tables. The tables count it as resting at once, although the sprite
// reaches its cell a frame later.
void CBubbleLevel::placeShot(eng::Node* shot, int cell) {
    if (eng::PhysicsBody* body = shot->getPhysicsBody()) {
        body->setVelocity({});
        body->resetForces();
        body->setAngularVelocity(0);
        body->setGroup(0);
        setMasks(body, kGridCategory, 0, kGridCategory);
    }
    shot->runAction(eng::MoveTo::create(0, cellPosition(cell))); // onto the cell on the next frame
    // Clearing the name also keeps a second contact in the same physics step from landing the
    // bubble again, and tells gameTick that this shot is no longer flying.
    shot->setName("");
    auto* sprite = static_cast<eng::Sprite*>(shot);
    bubbleTable_[cell] = sprite;
    grid_.put(cell, shot->getTag());
    batchGrid();
    trails_.remove(shot);
    // Counts landings and new rows since the last burst; resolve sets it back to 0.
    ++changesSinceBurst_;
    if (isGameOver()) return;
    resolve(cell);
}

// Clears what the bubble in this cell sets off. Without a burst nothing falls and nothing is
// scored. Bubbles leave bubbleTable_ and lose their shapes immediately, so a shot arriving during
// the animation can neither touch them nor land beside them.
void CBubbleLevel::resolve(int cell) {
    const BubbleGrid::Resolution r = grid_.resolve(cell);
    if (r.burst.empty()) return;
    changesSinceBurst_ = 0;
    PlaySoundAndMusic(kSoundHit);
    for (int n : r.burst) {
        auto it = bubbleTable_.find(n);
        if (it == bubbleTable_.end()) continue;
        eng::Sprite* b = it->second;
        bubbleTable_.erase(it);
        if (eng::PhysicsBody* body = b->getPhysicsBody()) body->removeAllShapes();
        leave(b, eng::ScaleTo::create(kBurstSeconds, 0));
        // The effect belongs to the cell, not to the sprite, so it outlives the bubble that
        // shrinks away.
        if (eng::ParticleSystem* burst = cellBurst(n)) burst->resetSystem();
    }
    for (int n : r.fallen) {
        auto it = bubbleTable_.find(n);
        if (it == bubbleTable_.end()) continue;
        eng::Sprite* b = it->second;
        bubbleTable_.erase(it);
        dropBubble(b);
    }
    AddScoreAction(r.points);
    dumpGrid();
}

void CBubbleLevel::dropBubble(eng::Sprite* b) {
    if (eng::PhysicsBody* body = b->getPhysicsBody()) body->removeAllShapes();
    // Falls straight down in a fixed time, whatever the height: from (120, 400) to (120, -30),
    // faster for bubbles that start higher.
    leave(b, eng::EaseSineIn::create(eng::MoveTo::create(kFallSeconds, {b->getPositionX(), kFallToY})));
}

// Plays a last animation and then removes the sprite. Until then it is listed in leaving_, so that
// batchGrid can still sort it in. It must be struck off before RemoveSelf runs; afterwards the
// list would hold a pointer to a sprite that may be gone.
void CBubbleLevel::leave(eng::Sprite* b, eng::ActionPtr animation) {
    leaving_.push_back(b);
    b->runAction(eng::Sequence::create(std::move(animation), eng::CallFunc::create([this, b] {
                                           leaving_.erase(std::remove(leaving_.begin(), leaving_.end(), b),
                                                          leaving_.end());
                                       }),
                                       eng::RemoveSelf::create()));
}

void CBubbleLevel::dumpGrid() const {
    if (!s_bDumpGrid) return;
    const char* const rule = "==========================";
    ENG_LOGD("bubble", "%s", rule);
    for (const auto& entry : bubbleTable_) ENG_LOGD("bubble", "%d", entry.first);
    ENG_LOGD("bubble", "%s", rule);
}

void CBubbleLevel::batchGrid() {
    // Resting bubbles never overlap, so their order among themselves does not show; drawn colour by colour
    // they take one draw call a colour instead of one a change of colour.
    std::vector<eng::Sprite*> order(leaving_);
    order.reserve(bubbleTable_.size() + leaving_.size());
    for (const auto& entry : bubbleTable_) order.push_back(entry.second);
    // Reordering the children one after another at the same z leaves them drawn in this order.
    // Tags 2, 0, 2, 1 become 0, 1, 2, 2, which is three runs of one colour instead of four.
    // Bubbles that leave do not break the order, so resolve need not sort again.
    std::stable_sort(order.begin(), order.end(),
                     [](const eng::Sprite* a, const eng::Sprite* b) { return a->getTag() < b->getTag(); });
    for (eng::Sprite* b : order) reorderChild(b, kGridZ);
}

// --- the rows ---

void CBubbleLevel::gameTick(float dt) {
    // Held keys turn the aim at 90 degrees a second, 1.5 degrees in a tick of 1/60 s, and stop at
    // the largest aim on either side. While the shooter is busy the keys have no effect.
    if (const float turn = heldAimTurn(dt, kKeyAimDegreesPerSecond); turn != 0 && !shooter_.busy) {
        shooter_.aim = std::clamp(shooter_.aim + turn, -bubble::kMaxAimDegrees, bubble::kMaxAimDegrees);
        if (eng::Node* shooter = shooterNode()) shooter->setRotation(shooter_.aim);
    }
    balls_.keepNext(shooterNode(), shooter_.busy);
    guide_.update(
        dt, shooter_.aim, [this] { return aimPath(); }, bubbleRadius_ * kBubbleScale);
    // Looks among the layer's own children, where CreateShooter puts the shot; the timer uses the
    // answer to hold back a row while a shot is in the air.
    const bool shotFlying = getChildByName(kShotName) != nullptr;
    if (rowTimer_.tick(dt, grid_.empty(), shotFlying)) insertRow();
}

// Adds a row at the top and moves the others down. The tables change at once while the sprites
// grow and slide into place, and no shot can be fired until the animations have finished.
void CBubbleLevel::insertRow() {
    insertingRow_ = true;
    ++changesSinceBurst_;
    eng::AnimationGroup group([this] { insertingRow_ = false; });

    // A new colour is added before the row is drawn, so it can already appear in this row.
    if (colours_.gainDue(score()))
        colours_.gain(score(),
                      eng::Random::shared().uniformInt(0, static_cast<int>(colours_.remaining().size()) - 1));
    std::array<int, bubble::kNewRowCells> colours{};
    for (int& c : colours) c = randomColour();

    const BubbleGrid::RowPush push = grid_.insertRow(colours);
    // The new table is built beside the old one, because one bubble's new cell may be another's
    // old cell; writing into the same map would overwrite bubbles that have not been moved yet.
    std::map<int, eng::Sprite*> table;
    for (int i = 0; i < bubble::kNewRowCells; ++i) {
        eng::Sprite* b = makeGridBubble(colours[i], i + 1);
        // makeGridBubble gives the full scale; the bubble starts from nothing here so that it
        // grows into its cell.
        b->setScale(0);
        group.run(b, eng::ScaleTo::create(kRowInsertSeconds, kBubbleScale));
        table[i + 1] = b;
    }
    for (auto [from, to] : push.moved) {
        auto it = bubbleTable_.find(from);
        if (it == bubbleTable_.end()) continue;
        table[to] = it->second;
        group.run(it->second,
                  eng::EaseSineOut::create(eng::MoveTo::create(kRowInsertSeconds, cellPosition(to))));
    }
    // Pushed past the last cell: there is no cell for them, they drop away.
    for (int from : push.pushedOut)
        if (auto it = bubbleTable_.find(from); it != bubbleTable_.end()) dropBubble(it->second);
    // Replaced only now, since both the moved and the pushed-out bubbles are looked up by their
    // old cells above.
    bubbleTable_ = std::move(table);
    batchGrid();
    // Comes last, so that the game ends with both tables complete and the pushed-out bubbles
    // already falling.
    if (push.overflow) endGame(EndReason::BubblesLine);
}

} // namespace tg
