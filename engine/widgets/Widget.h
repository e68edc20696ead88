#pragma once
// Base of the touchable controls. A widget claims a touch that begins inside it (hit-tested with its world
// transform, so scaled or rotated parents work) and reports the phases to its touch callback. Widgets draw
// nothing themselves: their looks are child sprites and labels.

#include <functional>

#include "engine/core/Node.h"

namespace eng {

class EventListenerTouchOneByOne;
class Event;

class Widget : public Node {
public:
    // Values match the touch phases the games switch on (began 0, moved 1, ended 2, cancelled 3).
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    using TouchCallback = std::function<void(Node* sender, TouchEventType type)>;

    // A plain container (a page of a page view, a group of controls).
    static Widget* create();

    Widget();
    ~Widget() override;
    bool init() override;
    const char* getTypeName() const override { return "Widget"; }
    void inspect(NodeInspector& out) const override;
    void onEnter() override;
    void cleanup() override;

    // A disabled widget still shows but claims no touch.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Registers or removes the touch listener.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const;
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    // A key pressed it (the keyboard focus): reported as a touch began and released inside. False, and
    // nothing reported, when it would take no touch now (disabled, hidden, not listening).
    bool pressByKey();

    // A control that is leaving the screen (a closing dialog's button, a page sliding away) takes no
    // touch: none begins on it, and one it holds ends as cancelled. Its look stays as it is.
    void setLeaving(bool leaving);
    // It, or a widget it lies in, is leaving (a scrolling ancestor decides for its pages).
    bool isLeaving() const;

    // True while a claimed touch is inside the widget.
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);

    // `world` in view coordinates. Inside the content rectangle and inside every clipping ancestor.
    virtual bool hitTest(const Vec2& world) const;
    // A scrolling ancestor has taken over the current touch: the release must not count as a press.
    bool isTouchInterceptedByAncestor() const;

    EventListenerTouchOneByOne* getTouchListener() const { return listener_; }

protected:
    // Touch steps; the base implements the press protocol shared by every control.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // The look of the pressed / normal / disabled state.
    virtual void onPressStateChanged() {}
    // A release inside the widget (after ENDED was reported).
    virtual void releaseUpEvent() {}
    // A page view hides what lies outside it; its descendants must not be hit there.
    virtual bool clipsDescendants() const { return false; }
    // A scrolling widget says whether it has taken over the current touch from its descendants.
    virtual bool interceptsDescendantTouch() const { return false; }
    // A scrolling widget says whether the part of it that holds `descendant` is sliding out of view.
    virtual bool isDescendantLeaving(const Node* descendant) const {
        (void)descendant;
        return false;
    }

    void fireTouchEvent(TouchEventType type);
    bool isVisibleInTree() const;

private:
    void registerListener();

    bool enabled_ = true;
    bool swallow_ = true;
    bool highlighted_ = false;
    bool leaving_ = false;
    bool touchWanted_ = false; // the listener should exist
    bool relistenOnEnter_ = false;
    EventListenerTouchOneByOne* listener_ = nullptr;
    TouchCallback touchCallback_;
};

// A plain container widget, the usual page of a page view.
class Layout : public Widget {
public:
    static Layout* create();
    Layout();
    const char* getTypeName() const override { return "Layout"; }
};

} // namespace eng
