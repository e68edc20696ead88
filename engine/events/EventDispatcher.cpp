/*
 * Listeners register into one of two lists, and each dispatch asks orderedListeners for a snapshot
 * of raw pointers, then calls them in turn until one stops the event or swallows the touch.
 * Handlers may add or remove listeners meanwhile: additions wait for the next dispatch, and
 * removals clear registered_, which the loops test before each call. dispatching_ counts nested
 * dispatches, and while it is above zero removed fixed listeners are parked in removed_ so their
 * pointers stay valid. Touches also carry state between calls, since touchActive_ and each
 * listener's claimed_ link a Began to its later phases.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {

// Created on the first call. listeners_ is set to the same object, so the two pointers must change
// together.
EventDispatcher* Director::getEventDispatcher() {
    if (!dispatcher_) {
        dispatcher_ = new EventDispatcher();
        listeners_ = dispatcher_;
    }
    return dispatcher_;
}

Vec2 Touch::getLocationInView() const {
    // Flips the y axis: with a visible height of 640, a location y of 600 becomes 40.
    float h = Director::getInstance()->getVisibleSize().height;
    return {location_.x, h - location_.y};
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

EventListener*
EventDispatcher::addEventListenerWithSceneGraphPriority(std::unique_ptr<EventListener> listener, Node* node) {
    // On this early return the unique_ptr parameter destroys any listener that was passed in.
    if (!listener || !node) return nullptr;
    EventListener* raw = listener.get();
    raw->node_ = node;
    raw->registered_ = true;
    node->addOwnedListener(std::move(listener));
    sceneGraph_.push_back(raw);
    return raw;
}

EventListener* EventDispatcher::addEventListenerWithFixedPriority(std::unique_ptr<EventListener> listener,
                                                                  int priority) {
    if (!listener) return nullptr;
    EventListener* raw = listener.get();
    raw->node_ = nullptr;
    // Zero is stored as 1, which puts the listener in the group heard after the scene graph.
    raw->fixedPriority_ = priority == 0 ? 1 : priority;
    raw->registered_ = true;
    fixed_.push_back(std::move(listener));
    return raw;
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> fn) {
    auto l = EventListenerCustom::create(name, std::move(fn));
    return static_cast<EventListenerCustom*>(addEventListenerWithFixedPriority(std::move(l), 1));
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    // Cleared before anything else because a running dispatch may still hold this pointer in its
    // snapshot. For a node's listener the flag matters later too: the node keeps owning it, and
    // orderedListeners walks the node's owned listeners, not sceneGraph_.
    listener->registered_ = false;
    if (listener->node_) {
        std::erase(sceneGraph_, listener);
        return;
    }
    for (auto it = fixed_.begin(); it != fixed_.end(); ++it) {
        if (it->get() != listener) continue;
        // The listener may be the one whose handler is running now, so destroying it here would
        // free the function being executed. Outside a dispatch the erase below destroys it at
        // once.
        if (dispatching_) removed_.push_back(std::move(*it));
        fixed_.erase(it);
        return;
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    for (EventListener* l : node->ownedListeners()) l->registered_ = false;
    std::erase_if(sceneGraph_, [node](EventListener* l) { return l->node_ == node; });
}

void EventDispatcher::clear() {
    for (EventListener* l : sceneGraph_) l->registered_ = false;
    sceneGraph_.clear();
    if (dispatching_) {
        for (auto& l : fixed_) removed_.push_back(std::move(l));
    }
    fixed_.clear();
    // Moved, Ended and Cancelled are then ignored until a new Began arrives.
    touchActive_ = false;
}

void EventDispatcher::flushRemoved() {
    // A custom event sent from a touch handler takes the count from 1 to 2 and back to 1, so
    // parked listeners survive until the outer touch dispatch reaches 0.
    if (dispatching_ == 0) removed_.clear();
}

namespace {
// Draw order of every node of the tree: children below zero, the node, the other children.
void visitOrder(Node* n, std::vector<Node*>& out) {
    // Both loops share the index, so the split relies on children sorted by local z-order.
    // Children at -1, 0 and 2 give: child -1, the node, child 0, child 2.
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visitOrder(kids[i], out);
    out.push_back(n);
    for (; i < kids.size(); ++i) visitOrder(kids[i], out);
}

bool isLive(const EventListener* l) {
    if (!l->registered_ || !l->isEnabled()) return false;
    // Fixed listeners have no node, so only their own flags count.
    if (!l->node_) return true;
    return l->node_->isRunning() && !l->node_->isPaused();
}
} // namespace

std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) {
    std::vector<EventListener*> before, after, graph;
    for (auto& l : fixed_)
        if (l->getType() == type && isLive(l.get()))
            (l->fixedPriority_ < 0 ? before : after).push_back(l.get());
    auto byPriority = [](EventListener* a, EventListener* b) {
        return a->fixedPriority_ < b->fixedPriority_;
    };
    // Stable sorting keeps registration order among equal priorities: -5 and -1 go before the
    // scene graph, then 1, 1 and 10 after it.
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);

    // Looks for one live listener of this type first, so that the whole tree is not walked for
    // nothing.
    bool any = false;
    for (EventListener* l : sceneGraph_)
        if (l->getType() == type && isLive(l)) any = true;
    if (any) {
        // Only nodes reachable from the running scene are ranked; without a scene, no scene-graph
        // listener hears the event.
        Scene* scene = Director::getInstance()->getRunningScene();
        std::vector<Node*> order;
        if (scene) visitOrder(scene, order);
        struct Ranked {
            EventListener* l;
            float globalZ;
            size_t index;
        };
        std::vector<Ranked> ranked;
        for (size_t i = 0; i < order.size(); ++i) {
            for (EventListener* l : order[i]->ownedListeners())
                if (l->getType() == type && isLive(l)) ranked.push_back({l, order[i]->getGlobalZOrder(), i});
        }
        // What is drawn on top hears first.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
            // The index is the position in draw order, so a higher one was drawn later. Nodes with
            // (globalZ, index) of (0, 2), (0, 5) and (1, 1) hear in the order (1, 1), (0, 5), (0,
            // 2). Listeners of one node tie on both and keep their owned order.
            if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
            return a.index > b.index;
        });
        for (auto& r : ranked) graph.push_back(r.l);
    }
    std::vector<EventListener*> all;
    all.reserve(before.size() + graph.size() + after.size());
    all.insert(all.end(), before.begin(), before.end());
    all.insert(all.end(), graph.begin(), graph.end());
    all.insert(all.end(), after.begin(), after.end());
    return all;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, const Vec2& location) {
    // A scene that is being replaced is leaving the screen: its controls take no more touches.
    if (!enabled_ || Director::getInstance()->getNextScene()) return;
    if (phase == TouchPhase::Began) {
        touch_.setTouchInfo(0, location, true);
        touchActive_ = true;
    } else {
        // A later phase needs a Began that was accepted.
        if (!touchActive_) return;
        touch_.setTouchInfo(0, location, false);
    }
    ++dispatching_;
    auto listeners = orderedListeners(EventListener::Type::TouchOneByOne);
    Event event(Event::Type::Touch);
    for (EventListener* base : listeners) {
        // Only registration is checked again; a listener disabled or paused by an earlier handler
        // still hears this event.
        if (!base->registered_) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        event.setCurrentTarget(l->node_);
        bool swallowed = false;
        if (phase == TouchPhase::Began) {
            l->claimed_ = false;
            // Returning true claims the touch, and only claimers hear its later phases. A listener
            // without onTouchBegan can never claim.
            if (l->onTouchBegan && l->onTouchBegan(&touch_, &event)) {
                l->claimed_ = true;
                swallowed = l->isSwallowTouches();
            }
        } else if (l->claimed_) {
            if (phase == TouchPhase::Moved) {
                if (l->onTouchMoved) l->onTouchMoved(&touch_, &event);
            } else {
                // Released before the callback, so the handler already runs without the claim.
                l->claimed_ = false;
                if (phase == TouchPhase::Ended && l->onTouchEnded) l->onTouchEnded(&touch_, &event);
                if (phase == TouchPhase::Cancelled && l->onTouchCancelled)
                    l->onTouchCancelled(&touch_, &event);
            }
            // Later phases stop at a swallowing claimer as well; a listener that did not claim
            // lets them pass.
            swallowed = l->isSwallowTouches();
        }
        if (swallowed || event.isStopped()) break;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // A claimer that was skipped (swallowed above it) must not keep the touch.
        for (EventListener* base : sceneGraph_)
            if (base->getType() == EventListener::Type::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne*>(base)->claimed_ = false;
        for (auto& base : fixed_)
            if (base->getType() == EventListener::Type::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne*>(base.get())->claimed_ = false;
        touchActive_ = false;
    }
    --dispatching_;
    // Must follow the decrement, because flushRemoved frees nothing while the count is above zero.
    flushRemoved();
}

void EventDispatcher::dispatchKeyReleased(KeyCode code) {
    dispatchKey(code, &EventListenerKeyboard::onKeyReleased);
}

void EventDispatcher::dispatchKeyPressed(KeyCode code) {
    dispatchKey(code, &EventListenerKeyboard::onKeyPressed);
}

// `handler` is a pointer to member that picks which of the listener's two functions to call, so
// both key directions share one loop. An empty function is skipped.
void EventDispatcher::dispatchKey(KeyCode code, KeyHandler EventListenerKeyboard::*handler) {
    if (!enabled_) return;
    ++dispatching_;
    auto listeners = orderedListeners(EventListener::Type::Keyboard);
    Event event(Event::Type::Keyboard);
    for (EventListener* base : listeners) {
        if (!base->registered_) continue;
        auto* l = static_cast<EventListenerKeyboard*>(base);
        event.setCurrentTarget(l->node_);
        if (l->*handler) (l->*handler)(code, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    flushRemoved();
}

// Unlike touches and keys, custom events do not check enabled_, so they are still delivered while
// input is off.
void EventDispatcher::dispatchCustomEvent(const std::string& name, void* data) {
    ++dispatching_;
    auto listeners = orderedListeners(EventListener::Type::Custom);
    EventCustom event(name, data);
    for (EventListener* base : listeners) {
        if (!base->registered_) continue;
        auto* l = static_cast<EventListenerCustom*>(base);
        // The snapshot holds custom listeners of every name, so they are filtered here.
        if (l->getEventName() != name) continue;
        event.setCurrentTarget(l->node_);
        l->call(&event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    flushRemoved();
}

} // namespace eng
