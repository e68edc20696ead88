#pragma once
// What a node hears with: the base of every event listener (the listeners themselves and the dispatcher
// are in engine/events/). The node owns its listeners and takes them off the dispatcher when it goes; this
// is all it needs to know of them.

namespace eng {

class Node;

class EventListener {
public:
    enum class Type { TouchOneByOne, Keyboard, Custom };
    explicit EventListener(Type t) : type_(t) {}
    virtual ~EventListener() = default;
    Type getType() const { return type_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Engine internals.
    Node* node_ = nullptr;  // owner for scene-graph priority, else null
    int fixedPriority_ = 0; // for listeners without a node
    bool registered_ = false;

private:
    Type type_;
    bool enabled_ = true;
};

// What the node and the director ask of the event dispatcher (engine/events/EventDispatcher.h is the one
// implementation).
class ListenerRegistry {
public:
    virtual ~ListenerRegistry() = default;
    virtual void removeEventListener(EventListener* listener) = 0;
    virtual void removeEventListenersForTarget(Node* node) = 0;
    // Input ignored while off (transitions turn it off).
    virtual void setEnabled(bool on) = 0;
};

} // namespace eng
