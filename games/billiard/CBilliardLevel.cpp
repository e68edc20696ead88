/*
 * Runs a billiards level: aim the cue, charge a power bar, strike, and wait for the balls to rest
 * before aiming again. Touches, keys and text moves meet in aimAt(), pressShoot() and
 * releaseShoot(), where the state decides whether they are accepted. A strike plays the cue
 * animation, fire() sets the cue ball rolling, and a repeating CheckStop() either ends the game or
 * returns to aiming. Contacts with pockets take balls out through pot() and ballSunk(). balls_ and
 * rest_ must keep the same order, because positions are handed over by index.
 */
#include "games/billiard/CBilliardLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/widgets/Button.h"

namespace tg {

namespace {
// Holding a key for half a second turns the cue 30 degrees, or 3.75 with Shift, which gameTick()
// slows to an eighth.
constexpr float kKeyAimDegreesPerSecond = 60;

using namespace billiard;

const char* const kLogTag = "billiard";
const char* const kTablePicture = "my/bg/billiard.png";
const char* const kCueBallPicture = "my/btn/bai_qiu.png";
const char* const kCuePicture = "my/btn/qiu_gan.png";
const char* const kShootPicture = "my/btn/play.png";

// These names are more than labels: onContactBegin() tells balls from pockets by them, so a node
// given the wrong name is not potted or does not pot.
const char* const kBallName = "ball";
const char* const kCueBallName = "bai_qiu";
const char* const kPocketName = "dong"; // hole
const char* const kSinkingName = "sinking";
const char* const kCheckStopKey = "CheckStop";
const char* const kCueName = "cue";
const char* const kCueClipName = "cue_clip"; // the cue shows only over the table, never over the controls

constexpr int kPanelOverCueZ = 2;
constexpr float kPanelAllowance = 150; // the table is centred in the view below the score panel
constexpr float kBallPictureWidth = 50;
constexpr int kCircleSegments = 100;
// "shoot" in a square button as wide as the strip left of the table (87 units): larger sizes are cut off.
constexpr float kShootTitleSize = 26;
const eng::Color4F kAimColour{1, 1, 1, 1};
// The shoot button has no picture of its own for its off state: it is dimmed while the balls roll.
const eng::Color3B kShootOffTint{140, 140, 140};
const eng::Color3B kShootOnTint{255, 255, 255};

constexpr eng::PhysicsMaterial kCushionMaterial{0, 1, 0};
constexpr eng::PhysicsMaterial kPostMaterial{0, 0, 0};
constexpr eng::PhysicsMaterial kBallMaterial{1, 1, 0};

eng::Vec2 toVec(TablePoint p) { return {p.x, p.y}; }

// Angles are degrees clockwise from straight up, as for node rotation: 0 gives (0, 1) and 90 gives
// (1, 0).
eng::Vec2 aimDirection(float angle) {
    const float r = angle * 3.14159265f / 180;
    return {std::sin(r), std::cos(r)};
}

// Bodies share one category and collide with one another; what differs is the contact test. Balls
// and pockets pass 1 so that their meeting is reported to onContactBegin(), cushions and backstops
// pass 0. Gravity is off, as it would pull the balls across the table.
void setMasks(eng::PhysicsBody* body, int contactTest) {
    body->setGravityEnable(false);
    body->setCategoryBitmask(1);
    body->setCollisionBitmask(1);
    body->setContactTestBitmask(contactTest);
}

// Takes over the body and sets it up before moving it into the node, since the pointer is empty
// after that. The position is in the table's own coordinates, because the node becomes its child.
eng::Node* addStaticBody(eng::Node* table, std::unique_ptr<eng::PhysicsBody> body, int contactTest,
                         TablePoint at, int zOrder, const std::string& name = "") {
    eng::Node* node = eng::Node::create();
    node->setPosition(toVec(at));
    body->setDynamic(false);
    setMasks(body.get(), contactTest);
    node->setPhysicsBody(std::move(body));
    table->addChild(node, zOrder, name);
    return node;
}

} // namespace

eng::Scene* CBilliardLevel::createScene() { return createLevelScene<CBilliardLevel>(SceneKind::WithPhysics); }

CBilliardLevel* CBilliardLevel::create() { return eng::createNode<CBilliardLevel>(); }

CBilliardLevel::CBilliardLevel() : CLevelFrame(kGameBilliard) {}

TablePoint CBilliardLevel::tablePoint(const eng::Node* node) {
    const eng::Vec2 p = node->getPosition();
    return {p.x, p.y};
}

// Entry i belongs to balls_[i]; the rest check depends on that order.
std::vector<TablePoint> CBilliardLevel::ballPositions() const {
    std::vector<TablePoint> out;
    out.reserve(balls_.size());
    for (const eng::Sprite* b : balls_) out.push_back(tablePoint(b));
    return out;
}

// The order of the steps matters. InitShooter() reads the table's size and position,
// InitGameBall() needs the table as parent, and the first TaiQiuDrawLine() needs both the cue ball
// and draw_.
bool CBilliardLevel::buildGame() {
    table_ = eng::Sprite::create(kTablePicture);
    if (table_->getContentSize().width <= 0) {
        ENG_LOGW(kLogTag, "table picture %s missing: laid out at its expected size", kTablePicture);
        table_->setContentSize({kTableWidth, kTableHeight});
    }
    const eng::Size ts = table_->getContentSize();
    // The table sits flush with the right edge of the design area, which leaves the strip on the
    // left for the power bar and button. In a view 960 high its centre is at (960 - 150) / 2 =
    // 405.
    table_->setPosition(g_vStart.x + g_designSize.width - ts.width / 2,
                        (g_viewSize.height - kPanelAllowance) / 2);
    addChild(table_, 1, "billiard");
    // The cue swings out past the table's top edge: the score panel stays over it.
    if (eng::Node* panel = getChildByName("score")) panel->setLocalZOrder(kPanelOverCueZ);

    InitShooter();
    InitTabCollider();
    InitGameBall();

    draw_ = eng::DrawNode::create();
    draw_->setLineWidth(1);
    table_->addChild(draw_, 0, "draw");
    TaiQiuDrawLine();

    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    auto touches = eng::EventListenerTouchOneByOne::create();
    // A tap turns the cue toward it; a drag turns it finely, by how far the finger goes across the aim.
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
        // Refusing the touch here means that no move or end follows, so a finger put down while
        // balls roll cannot turn the cue later.
        if (isGameOver() || moving_) return false;
        drag_ = AimDrag{t->getLocation(), t->getLocation(), false};
        return true;
    };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event*) { dragAim(t->getLocation()); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) {
        // The end point is fed to the drag first. Only a touch that stayed within the slop all
        // along returns false and counts as a tap.
        if (!dragAim(t->getLocation())) RotateQiuGan(t->getLocation());
        drag_.reset();
    };
    touches->onTouchCancelled = [this](eng::Touch*, eng::Event*) { drag_.reset(); };
    addGameListener(std::move(touches));

    // The space bar held charges as the shoot button does; its release arrives through gameKey.
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode code, eng::Event*) {
        // A press that arrives while the bar is already charging is ignored.
        if (code == eng::KeyCode::KEY_SPACE && !power_.charging()) pressShoot();
    };
    addGameListener(std::move(keys));

    auto contacts = eng::EventListenerPhysicsContact::create();
    contacts->onContactBegin = [this](eng::PhysicsContact& c) { return onContactBegin(c); };
    dispatcher->addEventListenerWithSceneGraphPriority(std::move(contacts), this);
    return true;
}

void CBilliardLevel::InitShooter() {
    const eng::Size ts = table_->getContentSize();
    const eng::Vec2 tc = table_->getPosition();
    const float strip = g_designSize.width - ts.width; // left of the table
    const float left = g_vStart.x;

    // Bar and button share the table's height with 15 units between them. With a strip of 100 and
    // a table 500 high, the button is 80 square and the bar is 70 by 500 - 80 - 15 = 405.
    const float barW = strip - 30, barH = ts.height - (strip - 20) - 15;
    bar_ = eng::LayerColor::create({0, 0, 0, 128}, barW, barH);
    bar_->setIgnoreAnchorPointForPosition(false);
    bar_->setAnchorPoint({0.5f, 0.5f});
    bar_->setPosition(left + 15 + barW / 2, tc.y + ts.height / 2 - barH / 2);
    addChild(bar_, 1, "jindu1");

    fill_ = eng::LayerColor::create({255, 0, 0, 200}, barW, PowerBar::kMinFill);
    fill_->setIgnoreAnchorPointForPosition(false);
    // Anchored at its bottom edge, so a greater height makes the fill grow upward from the foot of
    // the bar.
    fill_->setAnchorPoint({0.5f, 0});
    fill_->setPosition(barW / 2, 0);
    bar_->addChild(fill_, 1, "jindu2");
    // The power bar is given the height in units, because showFill() uses its fill() directly as
    // the height of the red layer.
    power_ = PowerBar(barH);

    const float side = strip - 20;
    shoot_ = eng::Button::create(kShootPicture);
    shoot_->setScale9Enabled(true);
    shoot_->setContentSize({side, side});
    shoot_->setPosition({left + 10 + side / 2, tc.y - ts.height / 2 + side / 2});
    shoot_->setTitleFontName(kFontFile);
    shoot_->setTitleFontSize(kShootTitleSize);
    shoot_->setTitleColor({235, 235, 235});
    shoot_->setTitleAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    shoot_->setTitleText("shoot");
    // The touch also goes on to listeners behind the button. A tap here does not turn the cue,
    // since RotateQiuGan() wants a point on the table.
    shoot_->setSwallowTouches(false);
    shoot_->addTouchEventListener(
        [this](eng::Node* sender, eng::Widget::TouchEventType type) { touchEvent(sender, type); });
    addChild(shoot_, 1, "shoot");
}

void CBilliardLevel::InitTabCollider() {
    for (const Cushion& c : kCushions) {
        // The corners are already in table coordinates, so the node that carries the polygon stays
        // at the origin.
        std::vector<eng::Vec2> corners;
        for (TablePoint p : c.corners) corners.push_back(toVec(p));
        addStaticBody(table_, eng::PhysicsBody::createPolygon(corners, kCushionMaterial), 0, {}, 0);
    }
    for (TablePoint p : kPockets)
        addStaticBody(table_, eng::PhysicsBody::createCircle(kPocketRadius, kPostMaterial), 1, p, 1,
                      kPocketName);
    for (TablePoint p : kBackstops)
        addStaticBody(table_, eng::PhysicsBody::createCircle(kBackstopRadius, kPostMaterial), 0, p, 0);
}

// Makes the cue ball and the racked balls alike. The body's radius is half the unscaled picture
// width, 25 for the fallback width of 50; without that fallback a missing picture would give a
// circle of radius zero.
eng::Sprite* CBilliardLevel::makeBall(const std::string& picture, TablePoint at) {
    auto* ball = eng::Sprite::create(picture);
    float w = ball->getContentSize().width;
    if (w <= 0) {
        ENG_LOGW(kLogTag, "ball picture %s missing: its body keeps the usual size", picture.c_str());
        w = kBallPictureWidth;
    }
    ball->setPosition(toVec(at));
    ball->setScale(kBallScale);
    auto body = eng::PhysicsBody::createCircle(w / 2, kBallMaterial);
    setMasks(body.get(), 1);
    body->setRotationEnable(false);
    // Damping slows a rolling ball, which CheckStop() relies on to see the table come to rest.
    body->setLinearDamping(1);
    ball->setPhysicsBody(std::move(body));
    return ball;
}

void CBilliardLevel::InitGameBall() {
    const float tw = table_->getContentSize().width;
    const TablePoint cueAt{tw / 2, kCueBallStartY};
    cueBall_ = makeBall(kCueBallPicture, cueAt);
    table_->addChild(cueBall_, 1, kCueBallName);

    std::vector<TablePoint> seen;
    // Keeps the count within the rack. Zero is allowed: balls_ is then empty, and the game ends
    // once the first shot has come to rest.
    const int rack = std::clamp(rackSize(), 0, kRackSize);
    for (int i = 0; i < rack; ++i) {
        // Large enough for any int: 12 characters of path, up to 11 of number, 4 of extension and
        // the terminator make 28.
        char picture[32];
        std::snprintf(picture, sizeof picture, "my/bubble/2/%d.png", rackPicture(i));
        const TablePoint at = rackPosition(i, tw);
        balls_.push_back(makeBall(picture, at));
        seen.push_back(at);
    }
    // The watch starts from the positions in the order of balls_. The drawing order set up below
    // differs and must not be used for indices.
    rest_ = RestWatch(cueAt, std::move(seen));
    // On the table balls of one picture follow each other, so that they are drawn together.
    for (int p = 0; p < kBallPictures; ++p)
        for (int i = p; i < rack; i += kBallPictures) table_->addChild(balls_[i], 1, kBallName);

    // The cue swings out over the table's edges: it is drawn through the table's shape only.
    auto* stencil = eng::LayerColor::create({0, 0, 0, 255}, table_->getContentSize().width,
                                            table_->getContentSize().height);
    auto* clip = eng::ClippingNode::create(stencil);
    table_->addChild(clip, 1, kCueClipName);
    cue_ = eng::Sprite::create(kCuePicture);
    const float ch = cue_->getContentSize().height;
    // The anchor lies kCueTipGap beyond the top edge, so the cue turns about the ball's centre
    // with its tip held off by that gap. For a cue 400 long and a gap of 20 it is 1.05. A height
    // of zero skips the division.
    cue_->setAnchorPoint({0.5f, ch > 0 ? 1 + kCueTipGap / ch : 1});
    cue_->setPosition(toVec(cueAt));
    cue_->setRotation(angle_);
    clip->addChild(cue_, 1, kCueName);
}

// Turns the cue toward a tapped point. The bounding box is compared with the point as it came, and
// only then is the point converted to table coordinates, where the cue ball's position is given.
void CBilliardLevel::RotateQiuGan(const eng::Vec2& point) {
    if (!canTurn() || !table_->getBoundingBox().containsPoint(point)) return;
    const eng::Vec2 q = table_->convertToNodeSpace(point);
    aimAt(cueAngleToward(tablePoint(cueBall_), {q.x, q.y}));
}

// Returns true once the touch counts as a drag, even if this step did not turn the cue. The slop
// holds back only the start; after that the smallest movement counts.
bool CBilliardLevel::dragAim(const eng::Vec2& point) {
    if (!drag_) return false;
    const eng::Vec2 moved = point - drag_->start;
    if (!drag_->dragging && moved.length() < kDragSlop) return false;
    if (!drag_->dragging) drag_->last = drag_->start;
    drag_->dragging = true;
    // Across the aim to its right turns it clockwise.
    const eng::Vec2 step = point - drag_->last;
    drag_->last = point;
    const eng::Vec2 d = aimDirection(angle_);
    // The part of the step at right angles to the aim. With the cue aimed straight up, a step of
    // (10, 0) gives 10 and turns it clockwise, while (0, 10) runs along the aim and gives 0.
    const float across = step.x * d.y - step.y * d.x;
    if (across != 0) aimAt(angle_ + across * kDragDegreesPerUnit);
    return true;
}

// Drags, taps and text moves all set the angle here, which keeps angle_, the cue picture and the
// aim line in step. False means that nothing changed.
bool CBilliardLevel::aimAt(float angle) {
    if (!canTurn()) return false;
    angle_ = normalizeAngle(angle);
    cue_->setRotation(angle_);
    TaiQiuDrawLine();
    return true;
}

// Works the line out afresh from the present positions, so it has to be called after the angle
// changes or the balls come to rest. The circle marks the end of the line at the size of a ball.
void CBilliardLevel::TaiQiuDrawLine() {
    const TablePoint c = tablePoint(cueBall_);
    aim_ = aimLine(c, angle_, ballPositions());
    wallCode_ = aim_.wall;
    draw_->clear();
    draw_->drawLine(toVec(c), toVec(aim_.ghost), kAimColour);
    draw_->drawCircle(toVec(aim_.ghost), kBallRadius, 0, kCircleSegments, false, kAimColour);
}

void CBilliardLevel::touchEvent(eng::Node*, eng::Widget::TouchEventType type) {
    switch (type) {
    case eng::Widget::TouchEventType::BEGAN:
        PlaySoundAndMusic(kSoundClick);
        pressShoot();
        return;
    case eng::Widget::TouchEventType::ENDED: releaseShoot(); return;
    default: return; // a release off the button leaves the bar sweeping
    }
}

bool CBilliardLevel::pressShoot() {
    if (!canAim()) return false;
    power_.setCharging(true);
    return true;
}

// Does not ask whether the bar was charging, because applyMove() sets the power itself and then
// comes here. The ball starts moving only when the animation reaches fire().
bool CBilliardLevel::releaseShoot() {
    if (!canAim()) return false;
    power_.setCharging(false);
    striking_ = true;
    const eng::Vec2 p = cueBall_->getPosition();
    cue_->setPosition(p);
    // The cue draws back against the aim by kStrikePull, returns to the ball's position, and the
    // last step fires. Each move takes kStrikeSeconds.
    cue_->runAction(eng::Sequence::create(
        eng::MoveTo::create(kStrikeSeconds, p - aimDirection(angle_) * kStrikePull),
        eng::MoveTo::create(kStrikeSeconds, p), eng::CallFunc::create([this] { fire(); })));
    return true;
}

void CBilliardLevel::fire() {
    // Read before reset(), which clears the power bar for the next shot.
    const float speed = power_.shotSpeed();
    power_.reset();
    showFill();
    cueBall_->getPhysicsBody()->setVelocity(aimDirection(angle_) * speed);
    striking_ = false;
    moving_ = true;
    cue_->setVisible(false);
    draw_->clear();
    shoot_->setEnabled(false);
    shoot_->setColor(kShootOffTint);
    // Rest is checked at intervals rather than on each frame. CheckStop() removes this schedule
    // itself, and the next shot sets it again.
    schedule([this](float dt) { CheckStop(dt); }, kCheckStopKey, RestWatch::kIntervalSeconds);
}

void CBilliardLevel::showFill() { fill_->setContentSize({bar_->getContentSize().width, power_.fill()}); }

// Held keys go through applyMove() as text, so they meet the same checks as other moves. The bar
// advances only while charging.
void CBilliardLevel::gameTick(float dt) {
    // Held Left and Right turn the cue; with Shift an eighth as fast, for the fine last touch.
    if (const float turn = heldAimTurn(dt, kKeyAimDegreesPerSecond, 0.125f); turn != 0 && canAim())
        applyMove(aimMoveText("aim", angle_ + turn));
    if (!power_.charging()) return;
    power_.tick(dt);
    showFill();
}

void CBilliardLevel::CheckStop(float) {
    // A ball still shrinking into its pocket is not at rest: the game must not wait for a shot after it.
    if (sinking_ > 0) return;
    if (!rest_.check(tablePoint(cueBall_), ballPositions())) return;
    // Any creep left below what the watch notices is stopped, so the next aim is worked out from
    // balls that stay put.
    for (eng::Sprite* b : balls_) b->getPhysicsBody()->setVelocity({});
    cueBall_->getPhysicsBody()->setVelocity({});
    unschedule(kCheckStopKey);
    if (isGameOver()) return; // the clock ran out while the balls rolled
    // The cue ball is not in this list, so empty means that the racked balls are gone.
    if (balls_.empty()) {
        endGame(EndReason::BallsPotted);
        return;
    }
    backToAiming();
}

// The cue was left where the shot began, so it is moved to the ball's new place before it is
// shown. Clearing moving_ lets touches on the table through again.
void CBilliardLevel::backToAiming() {
    cue_->setPosition(cueBall_->getPosition());
    cue_->setVisible(true);
    moving_ = false;
    TaiQiuDrawLine();
    shoot_->setEnabled(true);
    shoot_->setColor(kShootOnTint);
}

bool CBilliardLevel::onContactBegin(eng::PhysicsContact& contact) {
    eng::Node* a = contact.getNodeA();
    eng::Node* b = contact.getNodeB();
    if (!a || !b) return true;
    // The two nodes may come in either order; after the swap a pocket is in b. The cue ball has
    // another name, so it is not potted.
    if (a->getName() == kPocketName) std::swap(a, b);
    if (a->getName() == kBallName && b->getName() == kPocketName) pot(static_cast<eng::Sprite*>(a), b);
    return true;
}

void CBilliardLevel::pot(eng::Sprite* ball, eng::Node* pocket) {
    eng::PhysicsBody* body = ball->getPhysicsBody();
    body->setVelocity({});
    body->removeAllShapes(); // in the hole it touches nothing, and is never potted twice
    // With the new name a further contact no longer matches in onContactBegin(). The ball stays in
    // balls_ until ballSunk(), and sinking_ holds CheckStop() back meanwhile.
    ball->setName(kSinkingName);
    ++sinking_;
    // ballSunk() comes before RemoveSelf so that balls_ lets go of the pointer while the sprite
    // still exists.
    ball->runAction(eng::Sequence::create(eng::MoveTo::create(kSinkMoveSeconds, pocket->getPosition()),
                                          eng::ScaleTo::create(kSinkShrinkSeconds, 0.05f),
                                          eng::CallFunc::create([this, ball] { ballSunk(ball); }),
                                          eng::RemoveSelf::create()));
    PlaySoundAndMusic(kSoundClick);
}

void CBilliardLevel::ballSunk(eng::Sprite* ball) {
    auto it = std::find(balls_.begin(), balls_.end(), ball);
    if (it != balls_.end()) {
        // The index is taken before the erase, and both lists lose the same entry. If ball 2 of
        // five goes, balls 3 and 4 become 2 and 3 in each.
        rest_.remove(static_cast<int>(it - balls_.begin()));
        balls_.erase(it);
    }
    --sinking_;
}

void CBilliardLevel::gameKey(int keyCode) {
    // Only the release of a press that charged strikes: one made while balls rolled was refused.
    if (keyCode == static_cast<int>(eng::KeyCode::KEY_SPACE) && power_.charging()) releaseShoot();
}

// Carries out a move given as text and returns whether it was accepted. Text that does not parse
// is logged and changes nothing.
bool CBilliardLevel::applyMove(std::string_view text) {
    const std::optional<BilliardMove> move = parseBilliardMove(text);
    if (!move) {
        ENG_LOGW(kLogTag, "not a billiards move: \"%.*s\"", static_cast<int>(text.size()), text.data());
        return false;
    }
    // Checked before aiming, so a refused shot does not leave the cue turned.
    if (move->kind == BilliardMove::Kind::Shoot && !canAim()) return false;
    if (!aimAt(move->angle)) return false;
    if (move->kind == BilliardMove::Kind::Aim) return true;
    // Sets the power in place of a charge; fire() reads it at the end of the strike.
    power_.setPower(move->power);
    showFill();
    return releaseShoot();
}

} // namespace tg
