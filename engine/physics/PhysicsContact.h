#pragma once
// A contact between two shapes that begin to touch, and the listener that hears it. The listener belongs
// to a node (register it with addEventListenerWithSceneGraphPriority) and hears the contacts of the
// physics world of that node's scene while the node is on stage and not paused. Its answer says whether
// the contact is processed: any listener answering false makes the pair pass through each other for as
// long as they keep touching. Callbacks run inside the physics step; whatever they change in the world is
// applied safely (removing nodes and shapes included).

#include <functional>
#include <memory>

#include "engine/events/Event.h"

namespace eng {

class Node;
class PhysicsBody;
class PhysicsShape;
class PhysicsWorld;

class PhysicsContact {
public:
    PhysicsContact(PhysicsWorld* world, PhysicsShape* a, PhysicsShape* b) : world_(world), a_(a), b_(b) {}
    PhysicsShape* getShapeA() const { return a_; }
    PhysicsShape* getShapeB() const { return b_; }
    PhysicsBody* getBodyA() const;
    PhysicsBody* getBodyB() const;
    // Both are set: a body without a node is never reported.
    Node* getNodeA() const;
    Node* getNodeB() const;
    PhysicsWorld* getWorld() const { return world_; }

    // Engine internal: the listeners' combined answer.
    bool processed_ = true;

private:
    PhysicsWorld* world_;
    PhysicsShape* a_;
    PhysicsShape* b_;
};

class EventListenerPhysicsContact : public EventListenerCustom {
public:
    static constexpr const char* kEventName = "eng.physics.contact_begin";
    static std::unique_ptr<EventListenerPhysicsContact> create() {
        return std::make_unique<EventListenerPhysicsContact>();
    }
    EventListenerPhysicsContact();

    // Called when two reported shapes begin to touch; true lets the contact be processed.
    std::function<bool(PhysicsContact&)> onContactBegin;

private:
    void hear(EventCustom* e);
};

} // namespace eng
