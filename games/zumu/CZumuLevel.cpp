/*
 * Runs a level in which marbles travel along a track and the player fires more marbles into them.
 * The rules live in chain_, which knows marbles by id and track index; the scene keeps one sprite
 * per id, with two maps that lead from id to sprite and back, and copies places from the chain
 * after each step. A shot goes from fire through CreateShooter to onContactBegin and hitChain,
 * which opens a slot in the chain. commitSlot then closes that phase, and CheckDestroy either adds
 * the shot to the chain or starts a removal that finishRemoval ends. Without a usable track chain_
 * stays null, and the game does not start.
 */
#include "games/zumu/CZumuLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "games/shooter/NextBall.h"
#include "games/shooter/ShooterBody.h"
#include "games/shooter/SideWalls.h"
#include "games/shooter/SwapRule.h"

namespace tg {

namespace {
constexpr float kKeyAimDegreesPerSecond = 120;

const char* const kLogTag = "zumu";
const char* const kPathPicture = "my/bg/path.png";

// Node names other code looks up.
const char* const kLoadedName = "fa_she"; // launch
const char* const kNextName = "next_ball";
const char* const kShotName = "test";
const char* const kKillZoneName = "qiang"; // wall
const char* const kPushKey = "UpdateFaShe";
const char* const kPullKey = "UpdateDes";

constexpr int kChainZ = 1;
constexpr int kShotZ = 5;
constexpr int kGuideZ = 2; // over the chain and the shooter, under the shot
// The next marble waits upright beside the shooter, whole and clear of it, wherever it aims.
const eng::Vec2 kNextBeside{66, -22};
constexpr int kBurstZ = 10;

// Gives 0 to n - 1, so n must be at least 1. The chain receives this function as its source of
// random numbers.
int drawBelow(int n) { return eng::Random::shared().uniformInt(0, n - 1); }

// A marble whose picture may be shown a little off its place along the track while its node, and the body
// on it that shots meet, stay where the chain put it.
class ChainMarble : public eng::Sprite {
public:
    // `shift` in the parent's coordinates.
    void setShownShift(const eng::Vec2& shift) { shift_ = shift; }
    const eng::Vec2& shownShift() const { return shift_; }

    // Moves only the drawn picture: the node's own position, and with it the body, is left alone.
    // The shift is in the parent's coordinates, so it has to go through the parent's rotation and
    // scale first. Under a parent scaled by 2, a shift of (3, 0) moves the picture 6 units.
    void draw(eng::RenderQueue& queue, const eng::AffineTransform& world) override {
        if (shift_ == eng::Vec2()) {
            Sprite::draw(queue, world);
            return;
        }
        eng::AffineTransform own = getNodeToParentTransform();
        // With its translation removed, `own` undoes just the node's rotation and scale, so a, b,
        // c and d of `parent` are the parent's. Its tx and ty are not the parent's and are not
        // used.
        own.tx = own.ty = 0;
        const eng::AffineTransform parent = world * own.inverse();
        eng::AffineTransform shifted = world;
        shifted.tx += parent.a * shift_.x + parent.c * shift_.y;
        shifted.ty += parent.b * shift_.x + parent.d * shift_.y;
        Sprite::draw(queue, shifted);
    }

private:
    eng::Vec2 shift_;
};

// A circle a little inside the marble picture, passing through everything, with gravity off.
std::unique_ptr<eng::PhysicsBody> marbleBody(float pictureWidth, int category, int contactTest) {
    // A picture 50 wide gives a radius of 21. The lower limit of 1 takes over at a width of 10 or
    // less, where the subtraction would leave nothing or a negative radius.
    auto body = eng::PhysicsBody::createCircle(std::max(1.0f, pictureWidth / 2 - 4));
    body->setGravityEnable(false);
    body->setCategoryBitmask(category);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(contactTest);
    return body;
}

} // namespace

eng::Scene* CZumuLevel::createScene() { return createLevelScene<CZumuLevel>(SceneKind::WithPhysics); }

CZumuLevel* CZumuLevel::create() { return eng::createNode<CZumuLevel>(); }

// The helpers are given lambdas instead of values, so whether the game is playing, whether the
// shooter is busy and where it aims are read at the time of each call. They capture `this` and
// must not be called after the level is gone.
CZumuLevel::CZumuLevel()
    : CLevelFrame(kGameZumu), bursts_(this, kBurstZ),
      touches_(guide_,
               {[this] { return isPlaying(); }, [this] { return shooter_.busy || !shooterNode(); },
                [this](const eng::Vec2& p) { return onShooter(p); }, [this](const eng::Vec2& p) { aimAt(p); },
                [this] { swap(); }, [this](const eng::Vec2& p) { releaseAt(p); }},
               {true, true}),
      balls_{kLoadedName, 1, kNextScale, kSwapHalfSeconds, kNextBeside, [this] { return shooter_.aim; }} {}

std::vector<uint8_t> CZumuLevel::readTrack() const {
    return eng::FileUtils::getInstance().getDataFromFile(kTrackFile);
}

// An index before the first point gives the first and one past the end gives the last, so callers
// need not check the range. An empty path gives the origin.
eng::Vec2 CZumuLevel::pathPoint(int i) const {
    if (path_.empty()) return {};
    return path_[std::clamp(i, 0, static_cast<int>(path_.size()) - 1)];
}

// Null for an id without a sprite. Callers that use the result untested rely on the id having come
// from addChainSprite or from a shot that joined the chain.
eng::Sprite* CZumuLevel::marbleSprite(int id) const {
    auto it = marbleSprites_.find(id);
    return it == marbleSprites_.end() ? nullptr : it->second;
}

// A colour is an index into the chain's active colours, not the number of a picture: with active
// colours {4, 7, 9}, colour 1 gives picture 7 and colour 5 is held to 9. Needs chain_ and at least
// one active colour.
std::string CZumuLevel::colourPicture(int colour) const {
    const std::vector<int>& active = chain_->activeColours();
    char name[32];
    std::snprintf(name, sizeof name, "my/bubble/2/%d.png",
                  active[std::clamp(colour, 0, static_cast<int>(active.size()) - 1)]);
    return name;
}

bool CZumuLevel::buildGame() {
    const float viewW = g_viewSize.width;
    const TrackRead read = parseTrack(readTrack());
    if (!read.warning.empty()) ENG_LOGW(kLogTag, "%s: %s", kTrackFile, read.warning.c_str());

    addGameListener(touches_.listener(this));

    // Returns true all the same, so the scene stays up with its message. Neither chain_ nor the
    // shooter exists then, which is why the tick, the moves and the touch handling test for them.
    if (read.points.empty()) {
        showTrackError(read.error);
        return true;
    }
    auto* path = eng::Sprite::create(kPathPicture);
    // A sprite is placed by its centre, so half the height is added to put the bottom edge 30
    // units above g_vStart.y.
    path->setPosition(viewW / 2, g_vStart.y + 30 + path->getContentSize().height / 2);
    addChild(path, 0);
    track_ = read.points;
    // Made before any marble, since makeMarble asks the chain for the picture of a colour.
    chain_ = std::make_unique<ZumuChain>(static_cast<int>(track_.size()), &drawBelow, score());

    eng::Sprite* shooter = ShooterBody::make();
    shooterAt_ = {g_vStart.x + g_designSize.width / 2, g_vStart.y + kShooterHeight};
    shooter->setPosition(shooterAt_);
    addChild(shooter, 1, ShooterBody::kNodeName);
    ShooterBody::forEachEye(shooter, [](eng::Node* eye) { eye->runAction(eng::FadeOut::create(0)); });
    CreateFaShe();
    CreateBianK();
    // Must come before layChain: until path_ is filled, pathPoint answers with the origin and the
    // first marble would be placed there.
    ConvertPoint();
    layChain();
    guide_.attach(this, kGuideZ);

    auto contacts = eng::EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](eng::PhysicsContact& c) { return onContactBegin(c); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(contacts), this);
    schedule([this](float dt) { onUpdate(dt); }, "onUpdate");
    schedule([this](float dt) { updateAids(dt); }, "updateAids");
    return true;
}

void CZumuLevel::layChain() { addChainSprite(chain_->CreateZuma(score())); }

int CZumuLevel::placeChainMarble(int colour, int index) {
    const int id = chain_->placeMarble(colour, index);
    addChainSprite(id);
    marbleSprite(id)->stopAllActions(); // laid out whole, not growing in
    marbleSprite(id)->setScale(1);
    return id;
}

void CZumuLevel::setShooterColours(int loaded, int next) {
    eng::Node* shooter = shooterNode();
    for (auto [name, colour] : {std::pair{kLoadedName, loaded}, std::pair{kNextName, next}})
        if (auto* marble = shooter ? shooter->getChildByName<eng::Sprite>(name) : nullptr) {
            marble->setTexture(colourPicture(colour));
            // The tag changes together with the picture because CreateShooter takes the colour of
            // the shot from it.
            marble->setTag(colour);
        }
}

void CZumuLevel::showTrackError(const std::string& why) {
    ENG_LOGE(kLogTag, "%s cannot be used (%s): the game does not start", kTrackFile, why.c_str());
    const eng::Size box(g_designSize.width - 40, 200);
    auto* text =
        eng::Label::createWithTTF("The marble track could not be read.\nPress back to leave.", kFontFile, 26,
                                  box, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    text->setPosition(designCentre());
    addChild(text, 2, "track_error");
}

eng::Node* CZumuLevel::shooterNode() const { return getChildByName(ShooterBody::kNodeName); }

// The tag carries the colour index for as long as the marble lives. Each call also overwrites
// marbleRadius_, which the aiming guide uses for all marbles, so the pictures have to share one
// width. The radius is the one at scale 1, whatever `scale` is.
eng::Sprite* CZumuLevel::makeMarble(int colour, float scale, int category, int contactTest) {
    auto* marble = eng::createNode<ChainMarble>();
    marble->initWithFile(colourPicture(colour));
    marble->setScale(scale);
    marble->setTag(colour);
    marble->setPhysicsBody(marbleBody(marble->getContentSize().width, category, contactTest));
    marbleRadius_ = std::max(1.0f, marble->getContentSize().width / 2 - 4); // as its body's
    return marble;
}

void CZumuLevel::CreateFaShe() {
    eng::Node* shooter = shooterNode();
    const eng::Size s = shooter->getContentSize();
    eng::Sprite* loaded = makeMarble(chain_->randomColour(), 1, 0, 0);
    // The middle of the shooter's top edge, in the shooter's own coordinates, so the marble turns
    // with it. aimPath uses the same place as half the height above the centre; the two must
    // change together.
    loaded->setPosition(s.width / 2, s.height);
    shooter->addChild(loaded, ShooterBalls::kFrontZ, kLoadedName);
    eng::Sprite* next = makeMarble(chain_->randomColour(), kNextScale, 0, 0);
    balls_.placeNext(shooter, next);
    shooter->addChild(next, ShooterBalls::kBackZ, kNextName);
}

void CZumuLevel::CreateBianK() {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    // The side walls are drawn lines here: no body of this game collides with them.
    addSideWalls(this, 1);

    // The kill zones, 25 units outside the visible area; long enough to enclose it on any screen.
    const float lineW = std::max(1.0f, lineSprite()->getContentSize().width);
    // Upright zones are given lying down and turned by 90 degrees, so this width becomes their
    // height. A view 800 high gives at least 1000, which reaches 100 units past the screen at both
    // ends.
    const float sideLength = std::max(2 * lineW, viewH + 200);
    struct Zone {
        eng::Vec2 at;
        eng::Size box;
        bool upright;
    };
    const Zone zones[] = {
        {{viewW / 2, viewH + 50}, {2 * viewW, 50}, false},
        {{viewW / 2, -50}, {2 * viewW, 50}, false},
        {{-50, viewH / 2}, {sideLength, 50}, true},
        {{viewW + 50, viewH / 2}, {sideLength, 50}, true},
    };
    for (const Zone& z : zones) {
        eng::Sprite* zone = lineWithBox({z.box, {}, {}, 1, 0, 1});
        zone->getPhysicsBody()->setGroup(1);
        zone->setPosition(z.at);
        if (z.upright) zone->setRotation(90);
        addChild(zone, 1, kKillZoneName);
    }
}

// Moves the track's points by g_vStart into the level's coordinates. Their order and number stay
// the same, because the chain was made with the size of track_ and its indices are used directly
// on path_.
void CZumuLevel::ConvertPoint() {
    path_.clear();
    path_.reserve(track_.size());
    for (const TrackPoint& p : track_) path_.emplace_back(p.x + g_vStart.x, p.y + g_vStart.y);
}

// Gives a marble that the chain already holds its sprite; an id the chain does not know is
// ignored. Both maps are filled here, since contacts look up the id by node while everything else
// looks up the node by id.
void CZumuLevel::addChainSprite(int id) {
    const tagZumaInfo* z = chain_->find(id);
    if (!z) return;
    eng::Sprite* marble = makeMarble(z->colour, 0.1f, 1, 1);
    // The chain alone decides where its marbles are, so physics must not move them.
    marble->getPhysicsBody()->setDynamic(false);
    marble->setPosition(pathPoint(z->drawn));
    marble->runAction(eng::ScaleTo::create(0.5f, 1));
    addChild(marble, kChainZ);
    marbleSprites_[id] = marble;
    marbleIds_[marble] = id;
    groupChainByColour();
}

// Relies on reorderChild putting a child last among those with the same z. Going through the
// colours in turn thus leaves equal pictures next to each other in the drawing order. It walks the
// whole chain once per colour, so it runs when a marble joins and not on every step.
void CZumuLevel::groupChainByColour() {
    // Neighbours barely overlap, so which one is on top does not show; drawn colour by colour the whole
    // chain takes a handful of draw calls instead of one a marble.
    for (int colour = 0; colour < ZumuChain::kMaxColours; ++colour)
        for (auto& [id, z] : chain_->marbles())
            if (z.colour == colour)
                if (eng::Sprite* s = marbleSprite(id)) reorderChild(s, kChainZ);
}

// Sets nodes to whole track points first and the shown shifts after that, because a shift is
// measured from the node's position.
void CZumuLevel::syncMarbles() {
    for (auto& [id, z] : chain_->marbles())
        if (eng::Sprite* s = marbleSprite(id)) s->setPosition(pathPoint(z.drawn));
    showMarbles();
}

// A place between two track points: index 4.25 lies a quarter of the way from point 4 to point 5.
// Indices outside the path are held to its ends.
eng::Vec2 CZumuLevel::shownPathPoint(float index) const {
    if (path_.empty()) return {};
    const float last = static_cast<float>(path_.size() - 1);
    const float at = std::clamp(index, 0.0f, last);
    const int i = static_cast<int>(at);
    const float f = at - static_cast<float>(i);
    // Besides saving work, this keeps the last point in range: there i is the final index, and
    // reading i + 1 would go past the end.
    if (f == 0) return path_[static_cast<size_t>(i)];
    const eng::Vec2& a = path_[static_cast<size_t>(i)];
    const eng::Vec2& b = path_[static_cast<size_t>(i) + 1];
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

eng::Vec2 CZumuLevel::shownPosition(int id) const {
    const tagZumaInfo* z = chain_ ? chain_->find(id) : nullptr;
    if (!z) return {};
    return shownPathPoint(chain_->shownIndex(*z));
}

void CZumuLevel::showMarbles() {
    for (auto& [id, z] : chain_->marbles())
        if (auto* s = dynamic_cast<ChainMarble*>(marbleSprite(id)))
            s->setShownShift(shownPosition(id) - s->getPosition());
}

void CZumuLevel::updateAids(float dt) {
    if (!chain_ || !isPlaying()) return;
    balls_.keepNext(shooterNode(), shooter_.busy);
    // The path is passed as a function, so this call does not itself trace a shot past all the
    // marbles; that is done when the guide asks for it.
    guide_.update(
        dt, shooter_.aim, [this] { return aimPath(); }, marbleRadius_);
}

void CZumuLevel::gameTick(float dt) {
    if (!chain_) return;
    if (const float turn = heldAimTurn(dt, kKeyAimDegreesPerSecond); turn != 0) {
        // The shooter turns all the way round.
        float aim = shooter_.aim + turn;
        // Wraps instead of stopping at the limit, so a held key carries the aim from one end of
        // the range to the other. A single correction is enough while a tick turns less than a
        // full circle.
        if (aim >= ZumuShooter::kMaxAim) aim -= 360;
        if (aim < ZumuShooter::kMinAim) aim += 360;
        applyMove(aimMoveText("aim", aim));
    }
    const ZumuChain::Tick t = chain_->tick(dt, score());
    // The end is tested first: once the chain reports it, neither the sprites nor newly created
    // marbles are brought up to date.
    if (t.ended) {
        endGame(EndReason::ChainHole);
        return;
    }
    // Between steps only the pictures glide; nodes and bodies keep their places until the next
    // step moves them.
    if (!t.stepped) {
        showMarbles(); // on their way between two steps
        return;
    }
    syncMarbles();
    // New marbles need no sync, as addChainSprite puts each at its own point.
    for (int id : t.created) addChainSprite(id);
}

// --- the shooter ---

ShotField CZumuLevel::shotField() const {
    ShotField f;
    f.shotRadius = marbleRadius_;
    f.targets.reserve(marbleSprites_.size());
    for (const auto& [id, marble] : marbleSprites_) {
        const eng::PhysicsBody* body = marble->getPhysicsBody();
        if (!body || body->getShapes().empty()) continue; // going: it stops nothing
        // The radius follows the marble's scale, so one that has just appeared at 0.1 blocks a
        // tenth of its full radius and the guide sees it grow.
        f.targets.push_back(
            {{marble->getPositionX(), marble->getPositionY()}, marbleRadius_ * marble->getScale()});
    }
    // A shot that meets nothing leaves the screen.
    f.maxX = g_viewSize.width;
    f.maxY = g_viewSize.height;
    return f;
}

ShotPath CZumuLevel::aimPath() const {
    eng::Node* shooter = shooterNode();
    if (!shooter) return {};
    // From where the shot is made: the loaded marble's place at the top edge, the shooter back at rest.
    const ShotPoint start =
        launchPoint({shooterAt_.x, shooterAt_.y}, {0, shooter->getContentSize().height / 2}, shooter_.aim);
    return traceShot(start, shooter_.aim, shotField());
}

void CZumuLevel::gamePaused() { guide_.setHeld(false); }

void CZumuLevel::setAim(float degrees) {
    shooter_.aim = degrees;
    if (eng::Node* s = shooterNode()) s->setRotation(degrees);
    // The next marble is a child of the shooter and has just been turned with it, so its place is
    // corrected after the rotation is set.
    balls_.keepNext(shooterNode(), shooter_.busy);
}

bool CZumuLevel::onShooter(const eng::Vec2& p) const {
    // The next marble peeks out beyond the shooter: a finger on it means the shooter too.
    return onShooterOrNext(this, shooterNode(), p, {kNextName, SwapSpot::NextBox::AtRest, kNextScale});
}

void CZumuLevel::aimAt(const eng::Vec2& p) {
    eng::Node* s = shooterNode();
    // A finger on the shooter leaves the aim as it is; directions this close to the centre would
    // jump with the smallest movement.
    if (!s || onShooter(p)) return;
    setAim(aimAngle(p.x - s->getPositionX(), p.y - s->getPositionY()));
}

// A finger put down before a dialog opened still reports its moves and its release: behind the dialog
// they neither turn the shooter nor fire.
void CZumuLevel::touchBegan(const eng::Vec2& p) { touches_.began(p); }

void CZumuLevel::touchMoved(const eng::Vec2& p) { touches_.moved(p); }

void CZumuLevel::touchEnded(const eng::Vec2& p) { touches_.ended(p); }

void CZumuLevel::releaseAt(const eng::Vec2& p) {
    // Aims once more before firing, so the shot goes to where the finger left the screen even if
    // no move to that place was reported.
    aimAt(p);
    if (canFire()) fire();
}

bool CZumuLevel::canFire() const {
    // A shot keeps its name after the hit, while the slot opens and while a removed run shrinks,
    // so the name test blocks the next shot until this one has joined the chain or gone.
    return chain_ && !shooter_.busy && !getChildByName(kShotName) && !chain_->inserting();
}

bool CZumuLevel::swap() {
    eng::Node* shooter = shooterNode();
    eng::Node* loaded = shooter ? shooter->getChildByName(kLoadedName) : nullptr;
    eng::Node* next = shooter ? shooter->getChildByName(kNextName) : nullptr;
    if (shooter_.busy || !loaded || !next) return false;
    // Set before the animation starts and cleared by its callback, so no second swap and no shot
    // can begin while the marbles change places.
    shooter_.busy = true;
    balls_.swap(shooter, loaded, next, loaded->getPosition(), [this] { shooter_.busy = false; });
    return true;
}

// Call after canFire has agreed. The shooter is used without a test, which holds because buildGame
// adds it whenever it makes chain_.
bool CZumuLevel::fire() {
    eng::Node* shooter = shooterNode();
    auto* loaded = shooter->getChildByName<eng::Sprite>(kLoadedName);
    eng::Node* next = shooter->getChildByName(kNextName);
    if (!loaded || !next) return false;
    PlaySoundAndMusic(kSoundClick);

    const eng::Vec2 loadedAt = loaded->getPosition();
    // `next` was looked up before this marble is added under the same name, so the pointer still
    // means the older one, which moves up to be loaded.
    eng::Sprite* fresh = makeMarble(chain_->randomColour(), kNextScale, 1, 1);
    balls_.placeNext(shooter, fresh);
    shooter->addChild(fresh, ShooterBalls::kBackZ, kNextName);

    shooter_.busy = true;
    guide_.shotFired(shooter_.aim);
    // Until CreateShooter removes the old marble, two children carry the loaded name. The callback
    // below therefore holds `loaded` by pointer and does not look it up again.
    next->setName(kLoadedName);
    balls_.reload(shooter, next, loadedAt, [this] { shooter_.busy = false; });
    ShooterBody::shoot(shooter, shooter_.aim, [this, loaded] { CreateShooter(loaded); });
    return true;
}

void CZumuLevel::CreateShooter(eng::Sprite* loaded) {
    const int colour = loaded->getTag();
    // Colour and place are read before the removal, which may destroy the node. The place is
    // converted from the turned shooter's coordinates to the level's, since the shot becomes a
    // child of the level.
    const eng::Vec2 at = convertToNodeSpace(loaded->getParent()->convertToWorldSpace(loaded->getPosition()));
    loaded->removeFromParent();

    eng::Sprite* shot = makeMarble(colour, 1, 1, 1);
    shot->setPosition(at);
    eng::PhysicsBody* body = shot->getPhysicsBody();
    body->setRotationEnable(false);
    const ShotPoint d = shotDirection(shooter_.aim);
    body->setVelocity({kShotSpeed * d.x, kShotSpeed * d.y});
    addChild(shot, kShotZ, kShotName);
    trails_.add(shot, CreateTuoWei(at));
}

eng::MotionStreak* CZumuLevel::CreateTuoWei(const eng::Vec2& pos) { return ShotTrails::make(this, pos, 0); }

void CZumuLevel::onUpdate(float) { trails_.follow(); }

void CZumuLevel::gameKey(int keyCode) {
    // Left and Right turn the aim while held (gameTick); Space fires where it points, Down swaps.
    const auto key = static_cast<eng::KeyCode>(keyCode);
    if (key == eng::KeyCode::KEY_SPACE) applyMove(aimMoveText("fire", shooter_.aim));
    if (key == eng::KeyCode::KEY_DOWN_ARROW) applyMove("swap");
}

bool CZumuLevel::applyMove(std::string_view text) {
    const std::optional<ZumuMove> move = parseZumuMove(text);
    if (!move) {
        ENG_LOGW(kLogTag, "not a move: \"%.*s\" (moves: aim A, fire A, swap)", static_cast<int>(text.size()),
                 text.data());
        return false;
    }
    if (!chain_) return false;
    switch (move->kind) {
    case ZumuMove::Kind::Aim: setAim(move->angle); return true;
    case ZumuMove::Kind::Fire:
        // A busy shooter refuses before anything turns. When something else prevents the shot,
        // such as another one in flight, the aim has already changed although the result is false.
        if (shooter_.busy) return false;
        setAim(move->angle);
        return canFire() && fire();
    case ZumuMove::Kind::Swap: return swap();
    }
    return false;
}

// --- shots meeting the chain ---

bool CZumuLevel::onContactBegin(eng::PhysicsContact& contact) {
    eng::Node* a = contact.getNodeA();
    eng::Node* b = contact.getNodeB();
    if (!a || !b) return false;
    const bool zoneA = a->getName() == kKillZoneName, zoneB = b->getName() == kKillZoneName;
    if ((zoneA && zoneB) || (a->getName() == kLoadedName && b->getName() == kLoadedName)) return false;
    if (zoneA || zoneB) {
        // Whatever leaves the screen goes, unless it is part of the chain.
        eng::Node* other = zoneA ? b : a;
        // Chain marbles may lie beyond the screen's edge, where the track can lead, so touching a
        // zone does not remove them.
        if (marbleIds_.count(other)) return false;
        trails_.remove(other);
        other->removeFromParent();
        return false;
    }
    // Chain marbles have no name, so a shot meeting a named node, such as a marble on the shooter,
    // passes through it.
    if ((a->getName() == kShotName && !b->getName().empty()) ||
        (b->getName() == kShotName && !a->getName().empty()))
        return false;
    // If neither node is a shot, `a` takes that part, and the velocity test turns the pair away
    // when it stands still.
    eng::Node* shot = b->getName() == kShotName ? b : a;
    eng::Node* other = shot == a ? b : a;
    eng::PhysicsBody* body = shot->getPhysicsBody();
    if (!body || body->getVelocity() == eng::Vec2()) return false; // handled once
    auto hit = marbleIds_.find(other);
    // Only the chain stops a shot; once the game is over shots pass through it.
    if (hit == marbleIds_.end() || !chain_ || chain_->over()) return false;
    // Zero velocity also marks the shot as spent. If it touches two marbles at once, the second
    // contact stops at the velocity test above; otherwise hitChain would run twice and ask for two
    // slots.
    body->setVelocity({});
    body->resetForces();
    body->setAngularVelocity(0);
    trails_.remove(shot);
    hitChain(static_cast<eng::Sprite*>(shot), hit->second);
    return true;
}

void CZumuLevel::hitChain(eng::Sprite* shot, int hitId) {
    const tagZumaInfo* hit = chain_->find(hitId);
    const eng::Vec2 p = shot->getPosition();
    // Comes before the hit marble's index is read; the branch for a refused slot undoes it.
    chain_->lockChain();
    const int m = hit->index;
    // The lambda measures from the shot to a track point. As pathPoint holds indices to the path,
    // one beyond either end counts as the end point. The front candidate becomes the slot.
    const std::vector<tagSortParam> candidates = insertionCandidates(
        m, chain_->pointCount(), [&](int i) { return p.distance(pathPoint(i)); },
        p.distance(marbleSprite(hitId)->getPosition()));
    const int x = candidates.front().index;
    if (chain_->openSlot(hitId, x) == ZumuChain::kNone) {
        chain_->unlockChain();
        return;
    }
    // The chain is pushed by this timer while the shot moves by its own action over kPushSeconds.
    // The end of that action, not the timer, leads to commitSlot.
    schedule([this](float dt) { UpdateFaShe(dt); }, kPushKey, kAnimationInterval);
    shot->runAction(eng::Sequence::create(eng::MoveTo::create(ZumuChain::kPushSeconds, pathPoint(x)),
                                          eng::CallFunc::create([this, shot] { commitSlot(shot); })));
}

void CZumuLevel::UpdateFaShe(float dt) {
    // True means that the push ended the game, not that the slot is open. In the ordinary case
    // commitSlot stops the timer.
    const bool ended = chain_->push(dt);
    syncMarbles();
    if (ended) {
        unschedule(kPushKey);
        endGame(EndReason::ChainHole);
    }
}

void CZumuLevel::commitSlot(eng::Sprite* shot) {
    // Stopped before the result is known, so the chain is not pushed further whatever commit
    // answers.
    unschedule(kPushKey);
    switch (chain_->commit()) {
    case ZumuChain::Commit::Refused: return;
    case ZumuChain::Commit::Ended: endGame(EndReason::ChainHole); return;
    case ZumuChain::Commit::Done: break;
    }
    syncMarbles();
    CheckDestroy(shot, chain_->slotIndex(), shot->getTag());
}

void CZumuLevel::CheckDestroy(eng::Sprite* shot, int x, int colour) {
    std::vector<int> run = chain_->findRun(x, colour);
    // The run does not count the shot: two equal marbles in the chain and the shot make three,
    // which are removed and scored as removalPoints(3). With one or none the shot stays in the
    // chain.
    if (run.size() < 2) {
        const int id = chain_->insertShot(colour);
        // Without the name the sprite is no longer a shot: canFire allows the next one, and later
        // shots can hit this marble like the rest of the chain.
        shot->setName("");
        marbleSprites_[id] = shot;
        marbleIds_[shot] = id;
        groupChainByColour(); // and down to the chain's z-order
        return;
    }
    PlaySoundAndMusic(kSoundHit);
    // Highest track index first; the bursts, the shrinking and the chain's own removal all receive
    // the run in this order.
    std::sort(run.begin(), run.end(),
              [&](int a, int b) { return chain_->find(a)->index > chain_->find(b)->index; });
    AddScoreAction(removalPoints(static_cast<int>(run.size()) + 1));
    for (int id : run) ShowLizi(marbleSprite(id)->getPosition());
    ShowLizi(shot->getPosition());
    removeRun(run, shot);
}

// The chain takes the run out of its rules first, while the sprites stay in both maps and shrink.
// They are dropped in finishRemoval, which the group's callback calls.
void CZumuLevel::removeRun(const std::vector<int>& run, eng::Sprite* shot) {
    const int created = chain_->removeRun(run, score());
    eng::AnimationGroup group([this, shot] { finishRemoval(shot); });
    auto shrink = [&](eng::Node* marble) {
        // A body without shapes meets no shots, and shotField leaves it out, so a shrinking marble
        // no longer blocks the aim.
        if (eng::PhysicsBody* body = marble->getPhysicsBody()) body->removeAllShapes();
        group.run(marble, eng::ScaleTo::create(kRemoveSeconds, 0));
    };
    for (int id : run) shrink(marbleSprite(id));
    shrink(shot);
    if (created != ZumuChain::kNone) addChainSprite(created);
    schedule([this](float dt) { UpdateDes(dt); }, kPullKey, kAnimationInterval);
}

void CZumuLevel::UpdateDes(float dt) {
    const bool stopped = chain_->pull(dt);
    syncMarbles();
    // The pull can stop before the shrinking does. finishRemoval unschedules the same key for the
    // opposite case.
    if (stopped) unschedule(kPullKey);
}

void CZumuLevel::finishRemoval(eng::Sprite* shot) {
    unschedule(kPullKey);
    for (int id : chain_->finishRemoval()) {
        if (eng::Sprite* s = marbleSprite(id)) {
            // The entry goes before the node, because the key is its pointer: left behind, it
            // could match a later node created at the same address.
            marbleIds_.erase(s);
            s->removeFromParent();
        }
        marbleSprites_.erase(id);
    }
    // The shot never entered the maps on this path, so it is removed separately. With it goes the
    // name that kept canFire from allowing the next shot.
    shot->removeFromParent();
    syncMarbles();
}

void CZumuLevel::ShowLizi(const eng::Vec2& pos) { bursts_.burstAt(pos); }

} // namespace tg
