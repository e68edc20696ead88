/*
 * Steps a scene's Box2D world and keeps engine nodes and Box2D bodies in agreement around each
 * step. step() pushes moved nodes into Box2D, then runs fixed sub-steps, each of which applies
 * damping and stored forces, lets Box2D step under locked_, frees deferred bodies and syncs again.
 * During that step Box2D calls back through Impl, where the masks decide which pairs meet and the
 * listeners' refusals are kept in rejected. The last part holds the contact accessors, the
 * listener's scene filter and the Scene functions that create and find the world.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <unordered_set>

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"

namespace eng {

namespace {
constexpr float kUnits = PhysicsWorld::kUnitsPerMetre;
constexpr float kDefaultGravity = -98; // units per second squared

// A shared non-zero group overrides the masks: positive collides, negative does not. Otherwise
// both directions must match: category 1 with collision 2 meets category 2 with collision 3, since
// 1 & 3 and 2 & 2 are both non-zero.
bool collides(const PhysicsBody* a, const PhysicsBody* b) {
    if (a->getGroup() == b->getGroup() && a->getGroup() != 0) return a->getGroup() > 0;
    return (a->getCategoryBitmask() & b->getCollisionBitmask()) &&
           (b->getCategoryBitmask() & a->getCollisionBitmask());
}

// Groups play no part here, so a pair that passes through each other because of a negative group
// can still be reported.
bool reports(const PhysicsBody* a, const PhysicsBody* b) {
    return (a->getCategoryBitmask() & b->getContactTestBitmask()) &&
           (b->getCategoryBitmask() & a->getContactTestBitmask());
}
} // namespace

AffineTransform parentToSceneTransform(const Node* node, const Scene* scene) {
    // Each ancestor is multiplied on the left, so the outermost one applies last. The node's own
    // transform is left out.
    AffineTransform t;
    for (const Node* p = node->getParent(); p && p != scene; p = p->getParent())
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform nodeToSceneTransform(const Node* node, const Scene* scene) {
    if (node == scene) return {};
    return parentToSceneTransform(node, scene) * node->getNodeToParentTransform();
}

struct PhysicsWorld::Impl : b2ContactFilter, b2ContactListener {
    // Gravity is converted to metres: -98 / 32 gives -3.0625.
    explicit Impl(PhysicsWorld* o) : owner(o), world(b2Vec2(0, kDefaultGravity / kUnits)) {
        world.SetContactFilter(this);
        world.SetContactListener(this);
    }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return owner->shouldCollide(a, b); }
    void BeginContact(b2Contact* c) override { owner->beginContact(c); }
    void EndContact(b2Contact* c) override { owner->endContact(c); }
    void PreSolve(b2Contact* c, const b2Manifold*) override { owner->preSolve(c); }

    PhysicsWorld* owner;
    b2World world;
    std::unordered_set<b2Contact*> rejected; // contacts a listener declined, until they end
};

PhysicsShape* PhysicsWorld::liveShape(b2Fixture* f) {
    auto* s = reinterpret_cast<PhysicsShape*>(f->GetUserData().pointer);
    return s && s->live_ ? s : nullptr;
}

// A contact exists for pairs that touch physically or are reported; preSolve sorts them out.
bool PhysicsWorld::shouldCollide(b2Fixture* fa, b2Fixture* fb) {
    PhysicsShape* a = liveShape(fa);
    PhysicsShape* b = liveShape(fb);
    if (!a || !b) return false;
    return collides(a->body_, b->body_) || reports(a->body_, b->body_);
}

void PhysicsWorld::beginContact(b2Contact* c) {
    PhysicsShape* a = liveShape(c->GetFixtureA());
    PhysicsShape* b = liveShape(c->GetFixtureB());
    if (!a || !b) return;
    PhysicsBody* ba = a->body_;
    PhysicsBody* bb = b->body_;
    if (!reports(ba, bb) || !ba->node_ || !bb->node_) return;
    // Listeners see the nodes where the bodies meet (unless code moved them during this step).
    if (ba->dynamic_ && ba->b2_ && !ba->transformDirty_) ba->pullTransform();
    if (bb->dynamic_ && bb->b2_ && !bb->transformDirty_) bb->pullTransform();
    // Lives on the stack for this dispatch only, so a listener must not keep a pointer to it.
    PhysicsContact contact(this, a, b);
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        EventListenerPhysicsContact::kEventName, &contact);
    // Remembered because the listeners are asked once, at the start of the touch, while preSolve
    // runs again on later steps.
    if (!contact.processed_) impl_->rejected.insert(c);
}

void PhysicsWorld::endContact(b2Contact* c) {
    // Box2D may reuse a contact's memory, so a stale entry here could silence an unrelated later
    // pair.
    if (!impl_->rejected.empty()) impl_->rejected.erase(c);
}

void PhysicsWorld::preSolve(b2Contact* c) {
    PhysicsShape* a = liveShape(c->GetFixtureA());
    PhysicsShape* b = liveShape(c->GetFixtureB());
    bool on =
        a && b && collides(a->body_, b->body_) && (impl_->rejected.empty() || !impl_->rejected.count(c));
    // Box2D enables a contact again at each update, so this has to be repeated every step.
    if (!on) c->SetEnabled(false);
}

PhysicsWorld::PhysicsWorld(Scene* scene) : scene_(scene), impl_(std::make_unique<Impl>(this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Box2D frees every body with the world; the bodies themselves live on with their nodes.
    for (PhysicsBody* b : bodies_) {
        b->b2_ = nullptr;
        for (auto& s : b->shapes_) s->fixture_ = nullptr;
        b->removedShapes_.clear();
        b->world_ = nullptr;
    }
    bodies_.clear();
    // Bodies still waiting here are freed with the world below, so they need no DestroyBody call.
    graveyard_.clear();
    impl_.reset();
}

b2World* PhysicsWorld::b2world() { return &impl_->world; }

void PhysicsWorld::setGravity(const Vec2& g) { impl_->world.SetGravity(b2Vec2(g.x / kUnits, g.y / kUnits)); }

Vec2 PhysicsWorld::getGravity() const {
    b2Vec2 g = impl_->world.GetGravity();
    return {g.x * kUnits, g.y * kUnits};
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    bodies_.push_back(body);
    body->world_ = this;
    if (!locked_) body->build(); // else right after the step
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it != bodies_.end()) bodies_.erase(it);
    body->disownB2Body();
    body->world_ = nullptr;
}

void PhysicsWorld::destroyLater(b2Body* body) {
    if (locked_)
        graveyard_.push_back(body);
    else
        impl_->world.DestroyBody(body);
}

void PhysicsWorld::flushGraveyard() {
    // Box2D refuses to destroy bodies during its step, so this must run only once the step has
    // returned.
    for (b2Body* b : graveyard_) impl_->world.DestroyBody(b);
    graveyard_.clear();
}

void PhysicsWorld::syncBodies(bool pullDynamic) {
    // By index: a node's setPosition may be overridden by game code.
    for (size_t i = 0; i < bodies_.size(); ++i) {
        PhysicsBody* b = bodies_[i];
        // A pending change wins over the pull, so a node moved by code isn't put back to the
        // simulated place. The pull dereferences b2_, so needsSync() must hold for a dynamic body
        // that has none.
        if (b->needsSync())
            b->sync();
        else if (pullDynamic && b->dynamic_ && b->b2_->IsAwake())
            b->pullTransform();
    }
}

void PhysicsWorld::step(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    // Nodes moved by code or actions (or through a parent) since the last step carry their bodies along.
    for (PhysicsBody* b : bodies_)
        if (b->b2_ && !b->transformDirty_ && b->nodeMovedSinceSync()) b->transformDirty_ = true;
    syncBodies(false);

    carried_ += dt;
    int steps = 0;
    // The small tolerance keeps rounding from delaying a sub-step that is due. A dt of 0.02 from
    // empty runs two sub-steps and carries about 0.0033 s.
    while (carried_ + 1e-9 >= kSubStepSeconds) {
        // Thirty sub-steps cover 0.25 s, so a dt of 0.3 from empty loses its last 0.05 s.
        if (steps == kMaxSubStepsPerFrame) {
            carried_ = 0;
            break;
        }
        carried_ -= kSubStepSeconds;
        subStep(static_cast<float>(kSubStepSeconds));
        ++steps;
    }
    // The tolerance can leave a tiny negative remainder.
    carried_ = std::max(0.0, carried_);
}

bool PhysicsWorld::isResting() const {
    if (!graveyard_.empty()) return false;
    const b2World& world = impl_->world;
    const bool pulled = world.GetGravity().LengthSquared() > 0;
    const auto moving = [](const b2Body* body) {
        return body->GetType() == b2_dynamicBody && body->IsAwake();
    };
    for (const PhysicsBody* b : bodies_) {
        if (!b->b2_ || b->needsSync() || b->nodeMovedSinceSync()) return false;
        const b2Body* body = b->b2_;
        if (!moving(body)) continue;
        if (body->GetLinearVelocity().LengthSquared() > 0 || body->GetAngularVelocity() != 0) return false;
        // An awake body at zero speed still starts to fall on the next step if gravity acts on it.
        if (pulled && body->GetGravityScale() != 0) return false;
    }
    // Bodies that touch may be pushed apart by the next step.
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        // Sensors push nothing, so touching one doesn't prevent rest.
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        if (moving(c->GetFixtureA()->GetBody()) || moving(c->GetFixtureB()->GetBody())) return false;
    }
    return true;
}

void PhysicsWorld::subStep(float h) {
    for (PhysicsBody* b : bodies_) {
        b2Body* body = b->b2_;
        if (!b->dynamic_ || !body) continue;
        // Our damping rule, not Box2D's 1 / (1 + h d).
        if (body->IsAwake()) {
            // The clamp makes strong damping stop a body rather than reverse it: with h = 1/120,
            // damping 0.6 scales speed by 0.995, while 240 would give -1 and becomes 0.
            if (b->linearDamping_ > 0)
                body->SetLinearVelocity(std::clamp(1 - h * b->linearDamping_, 0.0f, 1.0f) *
                                        body->GetLinearVelocity());
            if (b->angularDamping_ > 0)
                body->SetAngularVelocity(std::clamp(1 - h * b->angularDamping_, 0.0f, 1.0f) *
                                         body->GetAngularVelocity());
        }
        // Box2D clears forces after a step, so they are applied anew in each sub-step. The zero
        // test matters because applying even a zero force with wake set would keep the body from
        // sleeping.
        if (b->force_.x != 0 || b->force_.y != 0)
            body->ApplyForceToCenter(b2Vec2(b->force_.x / kUnits, b->force_.y / kUnits), true);
        // Torque holds length squared, hence the division by 32 * 32 = 1024.
        if (b->torque_ != 0) body->ApplyTorque(b->torque_ / (kUnits * kUnits), true);
    }
    // While this is set, addBody and destroyLater called from contact callbacks defer their Box2D
    // work.
    locked_ = true;
    impl_->world.Step(h, kVelocityIterations, kPositionIterations);
    locked_ = false;
    flushGraveyard();
    syncBodies(true);
}

// --- contact ---

PhysicsBody* PhysicsContact::getBodyA() const { return a_->getBody(); }
PhysicsBody* PhysicsContact::getBodyB() const { return b_->getBody(); }
Node* PhysicsContact::getNodeA() const { return a_->getBody()->getNode(); }
Node* PhysicsContact::getNodeB() const { return b_->getBody()->getNode(); }

EventListenerPhysicsContact::EventListenerPhysicsContact()
    : EventListenerCustom(kEventName, [this](EventCustom* e) { hear(e); }) {}

void EventListenerPhysicsContact::hear(EventCustom* e) {
    auto* contact = static_cast<PhysicsContact*>(e->getUserData());
    // Without a handler processed_ stays as it was, so the contact isn't refused.
    if (!contact || !onContactBegin) return;
    // Only the contacts of the world of this listener's own scene.
    if (node_) {
        // A listener without a node skips this walk and hears the contacts of every world.
        const Node* n = node_;
        while (n && n != contact->getWorld()->getScene()) n = n->getParent();
        if (!n) return;
    }
    // Only false is ever written, so a later listener's true can't undo an earlier refusal.
    if (!onContactBegin(*contact)) contact->processed_ = false;
}

// --- scene ---

Scene* Scene::createWithPhysics() {
    Scene* s = Scene::create();
    if (s) s->setSystem(std::make_unique<PhysicsWorld>(s));
    return s;
}

// Null when the scene has no system or one of another kind.
PhysicsWorld* Scene::getPhysicsWorld() const { return dynamic_cast<PhysicsWorld*>(getSystem()); }

} // namespace eng
