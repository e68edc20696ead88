#pragma once
// Touches, keys and named custom events, and the listeners that hear them (their base is in
// engine/core/NodeListener.h, where the node owns them).

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/NodeListener.h"

namespace eng {

class Node;

// One touch in view coordinates (design units, origin at the bottom left of the visible area).
class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Touch space: y grows downward from the top of the visible area.
    Vec2 getLocationInView() const;

    void setTouchInfo(int id, const Vec2& location, bool isStart) {
        id_ = id;
        previous_ = isStart ? location : location_;
        if (isStart) start_ = location;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// Touch phases as buttons report them.
enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

// Key codes. Escape, Backspace and the platform back key all arrive as KEY_BACK. A gamepad's buttons arrive
// as these keys too (engine/platform/GamePad.h); its Start button is KEY_PAUSE.
enum class KeyCode : int {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_PAUSE = 7,
    KEY_TAB = 9,
    KEY_SHIFT = 12,
    KEY_MENU = 15,
    KEY_ENTER = 20,
    KEY_SPACE = 21,
    KEY_LEFT_ARROW = 26,
    KEY_RIGHT_ARROW = 27,
    KEY_UP_ARROW = 28,
    KEY_DOWN_ARROW = 29,
};

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };
    explicit Event(Type t) : type_(t) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (scene-graph listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventCustom : public Event {
public:
    EventCustom(std::string name, void* data) : Event(Type::Custom), name_(std::move(name)), data_(data) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return data_; }

private:
    std::string name_;
    void* data_;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    static std::unique_ptr<EventListenerTouchOneByOne> create() {
        return std::make_unique<EventListenerTouchOneByOne>();
    }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    bool claimed_ = false; // engine internal: the current touch is ours

private:
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    static std::unique_ptr<EventListenerKeyboard> create() {
        return std::make_unique<EventListenerKeyboard>();
    }
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventListenerCustom : public EventListener {
public:
    EventListenerCustom(std::string name, std::function<void(EventCustom*)> fn)
        : EventListener(Type::Custom), name_(std::move(name)), fn_(std::move(fn)) {}
    static std::unique_ptr<EventListenerCustom> create(std::string name,
                                                       std::function<void(EventCustom*)> fn) {
        return std::make_unique<EventListenerCustom>(std::move(name), std::move(fn));
    }
    const std::string& getEventName() const { return name_; }
    void call(EventCustom* e) const {
        if (fn_) fn_(e);
    }

private:
    std::string name_;
    std::function<void(EventCustom*)> fn_;
};

} // namespace eng
