#pragma once
// The root of a screen. A scene may carry systems that step with the frame (its physics world).

#include <memory>

#include "engine/core/Node.h"

namespace eng {

// Something a scene steps every frame after the scheduler (the physics world).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void step(float dt) = 0;
    // True when a step would change nothing drawn (a world whose bodies all lie still), so a resting
    // loop may step it without walking the scene. It is stepped all the same.
    virtual bool isResting() const { return false; }
};

class PhysicsWorld;

class Scene : public Node {
public:
    static Scene* create();
    // A scene with a physics world (defined by the physics module).
    static Scene* createWithPhysics();

    Scene();
    ~Scene() override;
    const char* getTypeName() const override { return "Scene"; }

    void setSystem(std::unique_ptr<SceneSystem> system) { system_ = std::move(system); }
    SceneSystem* getSystem() const { return system_.get(); }
    PhysicsWorld* getPhysicsWorld() const;
    void stepSystems(float dt) {
        if (system_) system_->step(dt);
    }

    // The director knows a transition (engine/nodes/TransitionScene.h) only through these three.
    // Takes over the scene being replaced and walks it off the stage itself (true), or leaves that to the
    // director (false).
    virtual bool takeOverOutgoing(Scene* outgoing) {
        (void)outgoing;
        return false;
    }
    // True once `incoming` is on stage already (a finished transition handing over its incoming scene).
    virtual bool hasEntered(const Scene* incoming) const {
        (void)incoming;
        return false;
    }
    // True while the scene changes every frame by itself (a physics system not at rest, a transition).
    virtual bool changesEveryFrame() const { return system_ && !system_->isResting(); }

private:
    std::unique_ptr<SceneSystem> system_;
};

} // namespace eng
