#pragma once
// What a node asks of the body it carries, so that the node does not depend on the physics: the physics
// body (engine/physics/PhysicsBody.h) is the one implementation, and the node's physics accessors are
// defined beside it.

namespace eng {

class Node;

class NodeBody {
public:
    virtual ~NodeBody() = default;

private:
    friend class Node;

    virtual void attachToNode(Node* node) = 0;
    virtual void detachFromNode() = 0;
    virtual void onNodeEnter() = 0;
    virtual void onNodeExit() = 0;
    virtual void onNodeTransformChanged() = 0;
};

} // namespace eng
