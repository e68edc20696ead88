#pragma once
// Delivers touches, keys and custom events. Scene-graph listeners hear in draw order from the top
// (global z-order first, then tree order), and only while their node is on stage and not paused.
// Fixed-priority listeners (no node) hear before them when their priority is negative, after otherwise.

#include <memory>
#include <vector>

#include "engine/events/Event.h"

namespace eng {

class Node;

class EventDispatcher : public ListenerRegistry {
public:
    // The node owns the listener.
    EventListener* addEventListenerWithSceneGraphPriority(std::unique_ptr<EventListener> listener,
                                                          Node* node);
    // The dispatcher owns the listener until it is removed. Priority 0 is reserved; use another value.
    EventListener* addEventListenerWithFixedPriority(std::unique_ptr<EventListener> listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> fn);
    void removeEventListener(EventListener* listener) override;
    void removeEventListenersForTarget(Node* node) override;

    // Input ignored while off (transitions turn it off).
    void setEnabled(bool on) override { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // One touch phase (single touch, id 0), location in view coordinates.
    void dispatchTouch(TouchPhase phase, const Vec2& location);
    void dispatchKeyReleased(KeyCode code);
    void dispatchKeyPressed(KeyCode code);
    void dispatchCustomEvent(const std::string& name, void* data = nullptr);

    // Forget every listener, fixed ones included (process teardown).
    void clear();

private:
    using KeyHandler = std::function<void(KeyCode, Event*)>;
    // A key to the keyboard listeners in order, each through its `handler` (pressed or released).
    void dispatchKey(KeyCode code, KeyHandler EventListenerKeyboard::*handler);
    std::vector<EventListener*> orderedListeners(EventListener::Type type);
    void flushRemoved();

    std::vector<EventListener*> sceneGraph_;              // owned by nodes
    std::vector<std::unique_ptr<EventListener>> fixed_;   // owned here
    std::vector<std::unique_ptr<EventListener>> removed_; // fixed listeners removed during a dispatch
    int dispatching_ = 0;
    bool enabled_ = true;
    Touch touch_;
    bool touchActive_ = false;
};

} // namespace eng
