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

private:
    std::unique_ptr<SceneSystem> system_;
};

} // namespace eng
