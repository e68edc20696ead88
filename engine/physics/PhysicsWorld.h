#pragma once
// The physics world of a scene (Scene::createWithPhysics), stepped by the director after the scheduler.
// Box2D does the simulation; this layer keeps nodes and bodies in step, applies the masks and our damping
// rule, and calls contact listeners. Units outside are the scene's units; inside, metres.

#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Scene.h"

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;

namespace eng {

class PhysicsBody;
class PhysicsShape;

class PhysicsWorld : public SceneSystem {
public:
    // Fits balls of 10 to 30 units (0.3 to 1 m) moving up to a few thousand units per second.
    static constexpr float kUnitsPerMetre = 32;
    // Fixed sub-step; the remainder of a frame carries to the next one.
    static constexpr double kSubStepSeconds = 1.0 / 120;
    // A long frame runs at most this many sub-steps; the rest of its time is dropped.
    static constexpr int kMaxSubStepsPerFrame = 30;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(float dt) override;
    // Every moving body asleep or still, with nothing pulling it and nothing pressing on it, and no
    // change waiting to reach Box2D.
    bool isResting() const override;

    // Units per second squared; the default pulls down at 98.
    void setGravity(const Vec2& g);
    Vec2 getGravity() const;

    Scene* getScene() const { return scene_; }
    // True while Box2D steps (contact callbacks run then).
    bool isLocked() const { return locked_; }
    // Bodies on stage in this world.
    const std::vector<PhysicsBody*>& getBodies() const { return bodies_; }

    struct Impl;

private:
    friend class PhysicsBody;
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    // Destroys a Box2D body now, or after the step when locked.
    void destroyLater(b2Body* body);
    void flushGraveyard();
    void syncBodies(bool pullDynamic);
    void subStep(float h);
    b2World* b2world();
    // Box2D callbacks.
    static PhysicsShape* liveShape(b2Fixture* f);
    bool shouldCollide(b2Fixture* fa, b2Fixture* fb);
    void beginContact(b2Contact* c);
    void endContact(b2Contact* c);
    void preSolve(b2Contact* c);

    Scene* scene_;
    std::unique_ptr<Impl> impl_;
    std::vector<PhysicsBody*> bodies_;
    std::vector<b2Body*> graveyard_;
    double carried_ = 0;
    bool locked_ = false;
};

// The transform from a node's space to the space of the scene that holds it (the scene's own transform
// excluded). Engine internal, shared with the tests.
AffineTransform nodeToSceneTransform(const Node* node, const Scene* scene);
AffineTransform parentToSceneTransform(const Node* node, const Scene* scene);

} // namespace eng
