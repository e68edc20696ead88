/*
 * Keeps a node and its Box2D body in step. Setters store the wanted state here and raise dirty
 * flags; markChanged applies them through sync at once, or leaves them pending while the world is
 * locked in a step. The Box2D body exists only while the node is in a physics world: build creates
 * it from the stored state and disownB2Body saves its velocities and lets it go. pushTransform
 * carries the node's placement to the body, pullTransform carries the simulated one back, and
 * applied_ records the placement on which both last agreed.
 */
#include "engine/physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
constexpr float kUnits = PhysicsWorld::kUnitsPerMetre;
// Shapes smaller than this (after scaling) are left out of the simulation: a node shrunk to nothing.
constexpr float kMinShapeUnits = 0.05f;

b2Vec2 toMetres(const Vec2& v) { return {v.x / kUnits, v.y / kUnits}; }
Vec2 toUnits(const b2Vec2& v) { return {v.x * kUnits, v.y * kUnits}; }

struct Placement {
    Vec2 origin;
    float angle, sx, sy;
};

// Splits a transform into position, angle and scale, with a mirror put into the sign of sy. A flip
// in x (a = -1, d = 1) gives an angle of pi, sx = 1 and sy = -1: a half turn plus a flip in y,
// which is the same picture.
Placement placementOf(const AffineTransform& t, const Vec2& anchor) {
    Placement p;
    p.origin = t.apply(anchor);
    p.angle = std::atan2(t.b, t.a);
    p.sx = std::hypot(t.a, t.b);
    p.sy = std::hypot(t.c, t.d);
    if (t.a * t.d - t.b * t.c < 0) p.sy = -p.sy;
    return p;
}

// Exact comparison, without tolerance: the smallest move of the node counts as a change.
bool sameTransform(const AffineTransform& x, const AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

// Takes the nearest scene that has a physics world, starting at the node itself; scenes without
// one are passed over.
PhysicsWorld* findWorld(Node* node) {
    for (Node* n = node; n; n = n->getParent())
        if (auto* s = dynamic_cast<Scene*>(n))
            if (PhysicsWorld* w = s->getPhysicsWorld()) return w;
    return nullptr;
}

// Shoelace formula; the absolute value makes the winding irrelevant, so mirrored corners give the
// same area.
float polygonArea(const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const b2Vec2& u = p[i];
        const b2Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) / 2;
}
} // namespace

// One shape scaled and converted to metres. isCircle tells which of the two members geometryOf has
// filled.
struct PhysicsBody::Geometry {
    bool isCircle = true;
    b2CircleShape circle;
    b2PolygonShape polygon;
};

// --- creation ---

std::unique_ptr<PhysicsBody> PhysicsBody::create() { return std::make_unique<PhysicsBody>(); }

std::unique_ptr<PhysicsBody> PhysicsBody::createCircle(float radius, const PhysicsMaterial& m,
                                                       const Vec2& offset) {
    auto b = create();
    b->addCircle(radius, m, offset);
    return b;
}

std::unique_ptr<PhysicsBody> PhysicsBody::createBox(const Size& size, const PhysicsMaterial& m,
                                                    const Vec2& offset) {
    auto b = create();
    b->addBox(size, m, offset);
    return b;
}

std::unique_ptr<PhysicsBody> PhysicsBody::createPolygon(const std::vector<Vec2>& points,
                                                        const PhysicsMaterial& m, const Vec2& offset) {
    auto b = create();
    b->addPolygon(points, m, offset);
    return b;
}

// The world must drop its pointer to this body before the memory goes.
PhysicsBody::~PhysicsBody() {
    if (world_) world_->removeBody(this);
}

// --- shapes ---

PhysicsShape* PhysicsBody::addCircle(float radius, const PhysicsMaterial& m, const Vec2& offset) {
    auto s = std::unique_ptr<PhysicsShape>(new PhysicsShape(this, PhysicsShape::Type::Circle, m));
    s->radius_ = std::fabs(radius);
    s->offset_ = offset;
    return addShape(std::move(s));
}

PhysicsShape* PhysicsBody::addBox(const Size& size, const PhysicsMaterial& m, const Vec2& offset) {
    auto s = std::unique_ptr<PhysicsShape>(new PhysicsShape(this, PhysicsShape::Type::Box, m));
    float w = std::fabs(size.width) / 2, h = std::fabs(size.height) / 2;
    s->offset_ = offset;
    s->points_ = {offset + Vec2(-w, -h), offset + Vec2(w, -h), offset + Vec2(w, h), offset + Vec2(-w, h)};
    return addShape(std::move(s));
}

// Returns null for a bad corner count, so createPolygon then yields a body without shapes.
PhysicsShape* PhysicsBody::addPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& m,
                                      const Vec2& offset) {
    if (points.size() < 3 || points.size() > b2_maxPolygonVertices) {
        ENG_LOGE("physics", "a polygon needs 3 to %d corners, got %zu; shape left out", b2_maxPolygonVertices,
                 points.size());
        return nullptr;
    }
    auto s = std::unique_ptr<PhysicsShape>(new PhysicsShape(this, PhysicsShape::Type::Polygon, m));
    s->offset_ = offset;
    for (const Vec2& p : points) s->points_.push_back(p + offset);
    return addShape(std::move(s));
}

PhysicsShape* PhysicsBody::addShape(std::unique_ptr<PhysicsShape> shape) {
    PhysicsShape* raw = shape.get();
    shapes_.push_back(std::move(shape));
    // Without a Box2D body nothing needs flagging, because build makes fixtures for all shapes in
    // the list.
    if (b2_) {
        structureDirty_ = true;
        markChanged();
    }
    return raw;
}

void PhysicsBody::removeAllShapes() {
    for (auto& s : shapes_) {
        s->live_ = false;
        // A shape that has a fixture is kept until sync destroys the fixture, which Box2D does not
        // allow during a step. The others are freed by the clear below.
        if (s->fixture_) removedShapes_.push_back(std::move(s));
    }
    shapes_.clear();
    markChanged();
}

std::vector<PhysicsShape*> PhysicsBody::getShapes() const {
    std::vector<PhysicsShape*> out;
    for (auto& s : shapes_) out.push_back(s.get());
    return out;
}

// --- properties ---

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == dynamic_) return;
    dynamic_ = dynamic;
    structureDirty_ = true;
    markChanged();
}

// Box2D ignores this call on a static body, but velocity_ keeps the value and sync applies it when
// the body turns dynamic.
void PhysicsBody::setVelocity(const Vec2& v) {
    velocity_ = v;
    // Box2D allows this during a step: a body stopped in a callback stops in that step.
    if (b2_) b2_->SetLinearVelocity(toMetres(v));
}

Vec2 PhysicsBody::getVelocity() const {
    if (b2_) return toUnits(b2_->GetLinearVelocity());
    return dynamic_ ? velocity_ : Vec2();
}

void PhysicsBody::setAngularVelocity(float w) {
    angularVelocity_ = w;
    if (b2_) b2_->SetAngularVelocity(w);
}

float PhysicsBody::getAngularVelocity() const {
    if (b2_) return b2_->GetAngularVelocity();
    return dynamic_ ? angularVelocity_ : 0;
}

void PhysicsBody::setRotationEnable(bool on) {
    rotationEnabled_ = on;
    structureDirty_ = true;
    markChanged();
}

void PhysicsBody::setGravityEnable(bool on) {
    gravityEnabled_ = on;
    structureDirty_ = true;
    markChanged();
}

void PhysicsBody::setCategoryBitmask(int mask) {
    category_ = mask;
    // The masks and the group stay in this object and are not copied into the fixtures; the flag
    // makes sync have Box2D filter existing contacts again.
    filterDirty_ = true;
    markChanged();
}

void PhysicsBody::setCollisionBitmask(int mask) {
    collision_ = mask;
    filterDirty_ = true;
    markChanged();
}

void PhysicsBody::setContactTestBitmask(int mask) {
    contactTest_ = mask;
    filterDirty_ = true;
    markChanged();
}

void PhysicsBody::setGroup(int group) {
    group_ = group;
    filterDirty_ = true;
    markChanged();
}

void PhysicsBody::applyForce(const Vec2& force) { force_ += force; }
void PhysicsBody::applyTorque(float torque) { torque_ += torque; }

void PhysicsBody::resetForces() {
    force_ = Vec2();
    torque_ = 0;
}

// An impulse given before the Box2D body exists is dropped, not stored as forces are. The
// conversion to metres touches only the velocity part, since mass has no length in it. A zero
// impulse does not wake a sleeping body.
void PhysicsBody::applyImpulse(const Vec2& impulse) {
    if (b2_ && (impulse.x != 0 || impulse.y != 0)) b2_->ApplyLinearImpulseToCenter(toMetres(impulse), true);
}

float PhysicsBody::getMass() const { return b2_ ? b2_->GetMass() : 0; }

Vec2 PhysicsBody::getPosition() const {
    if (b2_) return toUnits(b2_->GetPosition());
    // A body that joined the world but is not built yet takes its position from the node.
    if (node_ && world_)
        return nodeToSceneTransform(node_, world_->getScene()).apply(node_->getAnchorPointInPoints());
    return {};
}

// --- node hooks ---

// The node's side of its body (declared in engine/core/Node.h, which knows only the NodeBody interface).
void Node::setPhysicsBody(std::unique_ptr<PhysicsBody> body) {
    // The old body must leave its world and forget the node before it is replaced.
    if (physicsBody_) physicsBody_->detachFromNode();
    physicsBody_ = std::move(body);
    if (physicsBody_) physicsBody_->attachToNode(this);
}

PhysicsBody* Node::getPhysicsBody() const { return static_cast<PhysicsBody*>(physicsBody_.get()); }

void PhysicsBody::attachToNode(Node* node) {
    node_ = node;
    transformDirty_ = true;
    // A node already on stage has had its enter call, so the body has to join the world here.
    if (node_->isRunning()) onNodeEnter();
}

void PhysicsBody::detachFromNode() {
    onNodeExit();
    node_ = nullptr;
}

void PhysicsBody::onNodeEnter() {
    PhysicsWorld* w = findWorld(node_);
    if (w == world_) return;
    if (world_) world_->removeBody(this);
    if (w) w->addBody(this);
}

void PhysicsBody::onNodeExit() {
    if (world_) world_->removeBody(this);
}

void PhysicsBody::onNodeTransformChanged() {
    // Position and rotation written by pullTransform come back through this hook; without the
    // guard they would be pushed to the body again as if the node had been moved.
    if (!syncingFromBody_) transformDirty_ = true;
}

// --- world side ---

void PhysicsBody::markChanged() {
    if (world_ && !world_->isLocked()) sync();
}

// Needs a world and a node, and must not run during a step, when Box2D refuses to create bodies.
void PhysicsBody::build() {
    if (!world_ || !node_ || b2_) return;
    AffineTransform t = nodeToSceneTransform(node_, world_->getScene());
    Placement p = placementOf(t, node_->getAnchorPointInPoints());
    b2BodyDef def;
    def.type = dynamic_ ? b2_dynamicBody : b2_staticBody;
    def.position = toMetres(p.origin);
    def.angle = p.angle;
    def.fixedRotation = !rotationEnabled_;
    def.bullet = dynamic_; // continuous collision against moving bodies too
    def.gravityScale = gravityEnabled_ ? 1.0f : 0.0f;
    def.linearVelocity = toMetres(velocity_);
    def.angularVelocity = angularVelocity_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    b2_ = world_->b2world()->CreateBody(&def);
    // The scales must be stored before the fixtures are made, because geometryOf reads them.
    applied_ = t;
    appliedScaleX_ = p.sx;
    appliedScaleY_ = p.sy;
    for (auto& s : shapes_) createFixture(s.get());
    ensureMass();
    removedShapes_.clear();
    transformDirty_ = structureDirty_ = filterDirty_ = false;
}

bool PhysicsBody::needsSync() const {
    return !b2_ || transformDirty_ || structureDirty_ || filterDirty_ || !removedShapes_.empty();
}

// Applies pending changes outside a step. Shapes and body type come before the transform, whose
// rescaling then also covers fixtures just created; mass comes last because the earlier steps can
// reset it.
void PhysicsBody::sync() {
    if (!b2_) {
        build();
        return;
    }
    bool reshaped = !removedShapes_.empty() || structureDirty_;
    // Destroying a touching fixture ends its contacts and calls the contact listener, so the
    // shapes are freed only after this loop.
    for (auto& s : removedShapes_)
        if (s->fixture_) b2_->DestroyFixture(s->fixture_);
    removedShapes_.clear();
    if (structureDirty_) {
        b2BodyType type = dynamic_ ? b2_dynamicBody : b2_staticBody;
        if (b2_->GetType() != type) {
            b2_->SetType(type);
            // Box2D zeroes the velocities of a body made static, so the stored ones are put back
            // when it becomes dynamic.
            if (dynamic_) {
                b2_->SetLinearVelocity(toMetres(velocity_));
                b2_->SetAngularVelocity(angularVelocity_);
            }
        }
        b2_->SetBullet(dynamic_);
        b2_->SetFixedRotation(!rotationEnabled_);
        b2_->SetGravityScale(gravityEnabled_ ? 1.0f : 0.0f);
        for (auto& s : shapes_)
            if (!s->fixture_) createFixture(s.get());
        structureDirty_ = false;
    }
    if (filterDirty_) {
        // Refilter marks the fixture's contacts for a new decision, so a mask change also reaches
        // bodies already touching.
        for (b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        filterDirty_ = false;
    }
    if (transformDirty_) reshaped |= pushTransform();
    if (reshaped) ensureMass();
}

bool PhysicsBody::pushTransform() {
    AffineTransform t = nodeToSceneTransform(node_, world_->getScene());
    Placement p = placementOf(t, node_->getAnchorPointInPoints());
    transformDirty_ = false;
    applied_ = t;
    bool rescaled = p.sx != appliedScaleX_ || p.sy != appliedScaleY_;
    if (rescaled) {
        appliedScaleX_ = p.sx;
        appliedScaleY_ = p.sy;
        rebuildFixtures();
    }
    // Must follow rebuildFixtures: the shapes were overwritten in place, and SetTransform is what
    // refreshes their bounds for collision detection.
    b2_->SetTransform(toMetres(p.origin), p.angle);
    // SetTransform does not wake a sleeping body, which would otherwise hang where the node put
    // it.
    if (dynamic_) b2_->SetAwake(true);
    return rescaled;
}

// Converts the body's scene position into the parent's space and writes it to the node. Values
// that have not changed are not set again.
void PhysicsBody::pullTransform() {
    Node* parent = node_->getParent();
    AffineTransform parentT = parentToSceneTransform(node_, world_->getScene());
    Vec2 target = parentT.inverse().apply(toUnits(b2_->GetPosition()));
    if (node_->isIgnoreAnchorPointForPosition()) target -= node_->getAnchorPointInPoints();
    syncingFromBody_ = true;
    if (target != node_->getPosition()) node_->setPosition(target);
    if (rotationEnabled_) {
        // Node rotation is in clockwise degrees relative to the parent, the body's angle in
        // counter-clockwise radians in the scene. Under an unturned parent, a body angle of pi/2
        // becomes -90.
        float deg = -radiansToDegrees(b2_->GetAngle() - std::atan2(parentT.b, parentT.a));
        if (deg != node_->getRotation()) node_->setRotation(deg);
    }
    syncingFromBody_ = false;
    // Records the placement just written, so that nodeMovedSinceSync does not compare with the one
    // from before the step.
    applied_ = parent ? parentT * node_->getNodeToParentTransform() : AffineTransform();
}

// Compares the full node-to-scene transform, so a moved, turned or scaled ancestor counts too.
bool PhysicsBody::nodeMovedSinceSync() const {
    return !sameTransform(nodeToSceneTransform(node_, world_->getScene()), applied_);
}

void PhysicsBody::rebuildFixtures() {
    // Reshape in place: contacts live on, so a node scaled while touching is not reported again.
    for (auto& s : shapes_) {
        // A shape too small at the earlier scale has no fixture; it gets one here if it has grown
        // enough.
        if (!s->fixture_) {
            createFixture(s.get());
            continue;
        }
        // A shape's type is fixed at construction, so the new geometry is of the same kind as the
        // fixture's shape and the casts below hold.
        Geometry g;
        if (!geometryOf(s.get(), g)) {
            b2_->DestroyFixture(s->fixture_);
            s->fixture_ = nullptr;
        } else if (g.isCircle) {
            *static_cast<b2CircleShape*>(s->fixture_->GetShape()) = g.circle;
        } else {
            *static_cast<b2PolygonShape*>(s->fixture_->GetShape()) = g.polygon;
        }
    }
    b2_->ResetMassData();
}

// Returns false for a shape too small to simulate. Offsets and corners keep the sign of the scale,
// so a mirrored node has mirrored shapes.
bool PhysicsBody::geometryOf(const PhysicsShape* s, Geometry& g) const {
    float sx = appliedScaleX_, sy = appliedScaleY_;
    if (s->type_ == PhysicsShape::Type::Circle) {
        // A circle cannot become an ellipse, so it takes the mean of both scales: radius 10 at
        // scales 2 and 1 gives 15.
        float r = s->radius_ * (std::fabs(sx) + std::fabs(sy)) / 2;
        if (r < kMinShapeUnits) return false;
        g.isCircle = true;
        g.circle.m_radius = r / kUnits;
        g.circle.m_p = toMetres({s->offset_.x * sx, s->offset_.y * sy});
        return true;
    }
    // The area is turned back from square metres into square units for the check below. Its limit
    // is 0.05 x 0.05 x 4 = 0.01, the area of a box of 0.1 x 0.1 units.
    std::vector<b2Vec2> pts;
    for (const Vec2& q : s->points_) pts.push_back(toMetres({q.x * sx, q.y * sy}));
    // Box2D falls back to a 1 m box for a degenerate hull; leave such a shape out instead.
    if (polygonArea(pts) * kUnits * kUnits < kMinShapeUnits * kMinShapeUnits * 4) return false;
    g.isCircle = false;
    // Set builds the convex hull itself, so corner order does not matter, not even after
    // mirroring.
    g.polygon.Set(pts.data(), static_cast<int32>(pts.size()));
    return true;
}

void PhysicsBody::createFixture(PhysicsShape* s) {
    Geometry g;
    // The shape stays in the list without a fixture and is tried again by later syncs that change
    // structure or scale.
    if (!geometryOf(s, g)) return;
    b2FixtureDef fd;
    fd.density = s->material_.density;
    fd.friction = s->material_.friction;
    fd.restitution = s->material_.restitution;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(s);
    fd.shape = g.isCircle ? static_cast<const b2Shape*>(&g.circle) : &g.polygon;
    // Box2D clones the shape, so the local geometry may go out of scope.
    s->fixture_ = b2_->CreateFixture(&fd);
}

void PhysicsBody::ensureMass() {
    // Box2D leaves a dynamic body of density 0 without mass, and such a body would not bounce.
    // Give it the mass it would have at density 1.
    if (!dynamic_ || b2_->GetMass() > 0) return;
    if (!b2_->GetFixtureList()) {
        b2MassData md;
        md.mass = 1;
        md.center = b2Vec2(0, 0);
        // With zero inertia the body moves but torques cannot turn it.
        md.I = 0;
        b2_->SetMassData(&md);
        return;
    }
    std::vector<float> densities;
    for (b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext()) {
        densities.push_back(f->GetDensity());
        f->SetDensity(1);
    }
    // SetDensity alone does not change the body's mass; only this call does. The real densities
    // can therefore be restored afterwards while the mass of density 1 remains.
    b2_->ResetMassData();
    size_t i = 0;
    for (b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(densities[i++]);
}

// Needs world_ still set, as the Box2D body is handed to the world for destruction. The velocities
// are read back first so that a later build continues with them.
void PhysicsBody::disownB2Body() {
    if (!b2_) return;
    velocity_ = toUnits(b2_->GetLinearVelocity());
    angularVelocity_ = b2_->GetAngularVelocity();
    // Nothing may reach this body or its shapes through Box2D any more, even before it is destroyed.
    for (b2Fixture* f = b2_->GetFixtureList(); f; f = f->GetNext()) f->GetUserData().pointer = 0;
    b2_->GetUserData().pointer = 0;
    for (auto& s : shapes_) s->fixture_ = nullptr;
    // These shapes can be freed because the fixtures' pointers to them have just been cleared.
    removedShapes_.clear();
    world_->destroyLater(b2_);
    b2_ = nullptr;
    transformDirty_ = true;
}

} // namespace eng
