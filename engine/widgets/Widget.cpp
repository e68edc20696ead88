/*
 * Turns one-at-a-time touches into the press protocol shared by the touchable controls. A listener
 * handed to the dispatcher calls the virtual touch steps, which decide whether the touch counts,
 * keep the highlight and report the phases to the touch callback. touchWanted_ holds the wish to
 * listen, while listener_ points at the object that does it. Leaving, clipping and interception
 * are settled by walking up the parents and asking those that are widgets.
 */
#include "engine/widgets/Widget.h"

#include "engine/core/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"

namespace eng {

Widget* Widget::create() { return createNode<Widget>(); }
Layout* Layout::create() { return createNode<Layout>(); }

Layout::Layout() { setAnchorPoint({0, 0}); }

Widget::Widget() { setAnchorPoint({0.5f, 0.5f}); }

Widget::~Widget() = default;

bool Widget::init() { return true; }

void Widget::inspect(NodeInspector& out) const { out.boolean("enabled", enabled_); }

void Widget::onEnter() {
    // cleanup() drops the listener with the node's other deferred work; a widget added again listens again.
    if (relistenOnEnter_) {
        relistenOnEnter_ = false;
        if (!isTouchEnabled()) registerListener();
    }
    Node::onEnter();
}

void Widget::cleanup() {
    // Read before Node::cleanup(), which drops the listener; afterwards isTouchEnabled() could no
    // longer tell that this widget was listening.
    relistenOnEnter_ = touchWanted_ && isTouchEnabled();
    highlighted_ = false;
    Node::cleanup();
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Cleared directly rather than through setHighlighted(), so the look is refreshed once for
    // both changes.
    highlighted_ = false;
    onPressStateChanged();
}

bool Widget::isTouchEnabled() const { return listener_ && listener_->registered_; }

void Widget::setTouchEnabled(bool enabled) {
    // The wish is stored even when the listener already matches it, because cleanup() consults it.
    // Comparing with the real registration keeps a repeated enable from adding a second listener.
    touchWanted_ = enabled;
    if (enabled == isTouchEnabled()) return;
    if (enabled) {
        registerListener();
    } else {
        removeOwnedListener(listener_);
        listener_ = nullptr;
        highlighted_ = false;
    }
}

void Widget::registerListener() {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow_);
    l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    // The plain pointer is taken before std::move gives the listener away in the next statement.
    listener_ = l.get();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(l), this);
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    onPressStateChanged();
}

void Widget::setLeaving(bool leaving) {
    leaving_ = leaving;
    if (leaving) setHighlighted(false);
}

bool Widget::isLeaving() const {
    if (leaving_) return true;
    for (const Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<const Widget*>(p);
        // The ancestor receives this widget, which may lie several levels below it, so an override
        // has to find the part that holds it.
        if (w && (w->leaving_ || w->isDescendantLeaving(this))) return true;
    }
    return false;
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::hitTest(const Vec2& world) const {
    const Size& s = getContentSize();
    // The point is brought into local units, so the rectangle stays 0 to size under scale or
    // rotation: a 100-wide widget drawn at half scale still tests x against 0 to 100.
    if (!Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(world))) return false;
    for (const Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<const Widget*>(p);
        if (!w || !w->clipsDescendants()) continue;
        const Size& ps = w->getContentSize();
        if (!Rect(0, 0, ps.width, ps.height).containsPoint(w->convertToNodeSpace(world))) return false;
    }
    return true;
}

bool Widget::isTouchInterceptedByAncestor() const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<const Widget*>(p);
        if (w && w->interceptsDescendantTouch()) return true;
    }
    return false;
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (touchCallback_) touchCallback_(this, type);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // A false return leaves the touch unclaimed, so its later phases do not come to this widget.
    if (!enabled_ || isLeaving() || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
    setHighlighted(true);
    fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    setHighlighted(hitTest(touch->getLocation()) && !isTouchInterceptedByAncestor() && !isLeaving());
    fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    // Disabled or leaving while held: the press does not count.
    bool inside =
        enabled_ && !isLeaving() && hitTest(touch->getLocation()) && !isTouchInterceptedByAncestor();
    setHighlighted(false);
    if (!inside) {
        fireTouchEvent(TouchEventType::CANCELED);
        return;
    }
    // The control's own release step runs before the callback hears ENDED, as in pressByKey().
    releaseUpEvent();
    fireTouchEvent(TouchEventType::ENDED);
}

bool Widget::pressByKey() {
    if (!enabled_ || !isVisibleInTree() || !isTouchEnabled()) return false;
    fireTouchEvent(TouchEventType::BEGAN);
    releaseUpEvent();
    fireTouchEvent(TouchEventType::ENDED);
    return true;
}

void Widget::onTouchCancelled(Touch*, Event*) {
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

} // namespace eng
