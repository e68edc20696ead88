#pragma once
// A rigid body carried by a node. The node owns it (Node::setPhysicsBody); the body joins the physics
// world of the scene when its node goes on stage and leaves it when the node leaves.
// Shapes are given in the node's own units with the origin at the node's anchor point (its position);
// the node's scale (its own and its parents') scales them, its rotation turns them.
// Velocities are in scene units per second. Every setter may be called at any time, also from inside a
// contact callback: what Box2D cannot change during a step is applied right after it.

#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/NodeBody.h"

class b2Body;
class b2Fixture;

namespace eng {

class Node;
class PhysicsBody;
class PhysicsWorld;

struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
};

class PhysicsShape {
public:
    enum class Type { Circle, Box, Polygon };

    Type getType() const { return type_; }
    PhysicsBody* getBody() const { return body_; }
    const PhysicsMaterial& getMaterial() const { return material_; }
    // Circle radius before any node scale.
    float getRadius() const { return radius_; }
    const Vec2& getOffset() const { return offset_; }
    // Box and polygon corners relative to the anchor point, offset included, before any node scale.
    const std::vector<Vec2>& getPoints() const { return points_; }

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    PhysicsShape(PhysicsBody* body, Type type, const PhysicsMaterial& m)
        : type_(type), body_(body), material_(m) {}

    Type type_;
    PhysicsBody* body_;
    PhysicsMaterial material_;
    float radius_ = 0;
    Vec2 offset_;
    std::vector<Vec2> points_;
    b2Fixture* fixture_ = nullptr;
    bool live_ = true; // false once removed; its fixture may outlive it until the step ends
};

class PhysicsBody : public NodeBody {
public:
    static std::unique_ptr<PhysicsBody> create();
    static std::unique_ptr<PhysicsBody> createCircle(float radius, const PhysicsMaterial& m = {},
                                                     const Vec2& offset = {});
    static std::unique_ptr<PhysicsBody> createBox(const Size& size, const PhysicsMaterial& m = {},
                                                  const Vec2& offset = {});
    // A convex polygon of 3 to 8 corners (the convex hull is taken).
    static std::unique_ptr<PhysicsBody> createPolygon(const std::vector<Vec2>& points,
                                                      const PhysicsMaterial& m = {}, const Vec2& offset = {});

    PhysicsBody() = default;
    ~PhysicsBody() override;
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    PhysicsShape* addCircle(float radius, const PhysicsMaterial& m = {}, const Vec2& offset = {});
    PhysicsShape* addBox(const Size& size, const PhysicsMaterial& m = {}, const Vec2& offset = {});
    PhysicsShape* addPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& m = {},
                             const Vec2& offset = {});
    // The body then touches nothing; it keeps moving with its velocity.
    void removeAllShapes();
    std::vector<PhysicsShape*> getShapes() const;

    Node* getNode() const { return node_; }
    // The world the body is in, or null while its node is not on a physics stage.
    PhysicsWorld* getWorld() const { return world_; }

    // Dynamic (the default) bodies move and push; static ones stay where their node puts them.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }

    void setVelocity(const Vec2& v);
    Vec2 getVelocity() const;
    // Radians per second, counter-clockwise.
    void setAngularVelocity(float w);
    float getAngularVelocity() const;
    // Each physics step multiplies the velocity by clamp(1 - dt * damping, 0, 1).
    void setLinearDamping(float d) { linearDamping_ = d; }
    float getLinearDamping() const { return linearDamping_; }
    void setAngularDamping(float d) { angularDamping_ = d; }
    float getAngularDamping() const { return angularDamping_; }

    void setRotationEnable(bool on);
    bool isRotationEnabled() const { return rotationEnabled_; }
    void setGravityEnable(bool on);
    bool isGravityEnabled() const { return gravityEnabled_; }

    // Two bodies touch physically when each one's category meets the other's collision mask, or when both
    // share a positive group; a shared negative group never touches. They are reported to contact
    // listeners when each one's category meets the other's contact-test mask.
    void setCategoryBitmask(int mask);
    int getCategoryBitmask() const { return category_; }
    void setCollisionBitmask(int mask);
    int getCollisionBitmask() const { return collision_; }
    void setContactTestBitmask(int mask);
    int getContactTestBitmask() const { return contactTest_; }
    void setGroup(int group);
    int getGroup() const { return group_; }

    // Forces last until reset and act on every step; impulses act once. Mass is as getMass() says,
    // forces in mass x units / s^2, impulses in mass x units / s.
    void applyForce(const Vec2& force);
    void applyTorque(float torque);
    void resetForces();
    void applyImpulse(const Vec2& impulse);
    float getMass() const;

    // Where the body is, in the physics world's (the scene's) coordinates.
    Vec2 getPosition() const;

private:
    friend class Node;
    friend class PhysicsWorld;

    PhysicsShape* addShape(std::unique_ptr<PhysicsShape> shape);
    // Node hooks.
    void attachToNode(Node* node) override;
    void detachFromNode() override;
    void onNodeEnter() override;
    void onNodeExit() override;
    void onNodeTransformChanged() override;
    // World side.
    void markChanged();
    bool needsSync() const;
    bool nodeMovedSinceSync() const;
    void build();
    void sync();
    bool pushTransform(); // true if the shapes were rescaled
    void pullTransform();
    void rebuildFixtures();
    struct Geometry;
    bool geometryOf(const PhysicsShape* s, Geometry& g) const;
    void createFixture(PhysicsShape* s);
    void ensureMass();
    void disownB2Body();

    Node* node_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    b2Body* b2_ = nullptr;
    std::vector<std::unique_ptr<PhysicsShape>> shapes_;
    std::vector<std::unique_ptr<PhysicsShape>> removedShapes_; // fixtures go after the step

    bool dynamic_ = true;
    bool rotationEnabled_ = true;
    bool gravityEnabled_ = true;
    Vec2 velocity_;
    float angularVelocity_ = 0;
    float linearDamping_ = 0, angularDamping_ = 0;
    int category_ = -1, collision_ = -1, contactTest_ = 0, group_ = 0;
    Vec2 force_;
    float torque_ = 0;

    // Sync state with the node and with Box2D.
    bool transformDirty_ = true;
    bool structureDirty_ = false; // type, rotation lock, gravity, new shapes
    bool filterDirty_ = false;
    bool syncingFromBody_ = false;
    AffineTransform applied_; // the node-to-scene transform the body was last put at
    float appliedScaleX_ = 1, appliedScaleY_ = 1;
};

} // namespace eng
