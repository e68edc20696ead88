/*
 * Keeps a tree of nodes with their transforms, and runs the actions, timers and updates attached
 * to each node. A parent holds raw pointers to its children and deletes them with itself; a
 * detached child goes to the Director's autorelease pool instead. Adding to a running parent
 * enters the child at once, and detaching a running child exits it first. Work attached to a node
 * registers it with the scheduler, and the step methods do nothing unless the node is running and
 * not paused. Callbacks may change the tree or the work lists while these are being walked, so
 * child walks that call back use copies, and removals during stepping are flagged and erased
 * afterwards.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Director.h"
#include "engine/core/NodeAction.h"
#include "engine/core/NodeListener.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {
// Breaks ties between siblings of equal z: construction, insertion and reordering each take a
// fresh, higher number.
unsigned g_arrivalCounter = 0;
} // namespace

void autoreleaseNode(Node* node) { Director::getInstance()->autorelease(node); }

Node* Node::create() { return createNode<Node>(); }

Node::Node() : arrival_(++g_arrivalCounter) {}

// Leaves the scheduler, the pool and the listener registry before deleting the children, so the
// whole subtree dies with its root. onExit and cleanup are not run from here; a node that needs
// them must be detached first.
Node::~Node() {
    Director* d = Director::getInstance();
    d->getScheduler()->unregisterNode(this);
    d->unpool(this);
    if (ListenerRegistry* listeners = d->getListenerRegistry())
        listeners->removeEventListenersForTarget(this);
    for (Node* c : children_) {
        c->parent_ = nullptr;
        delete c;
    }
}

// `running_` is set before the walk, so a new child added by a sibling's onEnter is entered by
// insertChild and is absent from the copy. resume() also means that a pause made before entering
// does not last.
void Node::onEnter() {
    running_ = true;
    resume();
    if (physicsBody_) physicsBody_->onNodeEnter();
    // Children may be added or removed from inside onEnter; walk a copy.
    auto kids = getChildren();
    // The parent test skips a child that an earlier sibling's callback has removed.
    for (Node* c : kids)
        if (c->parent_ == this) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto kids = getChildren();
    for (Node* c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto kids = getChildren();
    for (Node* c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

// The node stops being running before its children are told. A child detached by a sibling's
// callback has already been exited by detachChild, and the parent test keeps it from being exited
// again.
void Node::onExit() {
    pause();
    running_ = false;
    if (physicsBody_) physicsBody_->onNodeExit();
    auto kids = getChildren();
    for (Node* c : kids)
        if (c->parent_ == this) c->onExit();
}

// Drops the work of the whole subtree, whereas onExit merely pauses it. A child removed without
// cleanup keeps its actions and timers, and they continue after the next onEnter.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    removeAllOwnedListeners();
    auto kids = children_;
    for (Node* c : kids) c->cleanup();
}

// --- tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

// Silently refuses null, itself and a child that already has a parent; moving a node means
// removing it from its old parent first.
void Node::addChild(Node* child, int z) {
    if (!child || child->parent_ || child == this) return;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child->parent_ || child == this) return;
    // Set only after the checks, so a refused child keeps its old tag.
    child->tag_ = tag;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child || child->parent_ || child == this) return;
    child->setName(name);
    insertChild(child, z);
}

// The tree takes over ownership, hence the unpool. All links are in place before onEnter runs, so
// the child's callback can already reach its parent and scene.
void Node::insertChild(Node* child, int z) {
    Director::getInstance()->unpool(child);
    child->parent_ = this;
    child->localZ_ = z;
    child->arrival_ = ++g_arrivalCounter;
    children_.push_back(child);
    childrenSorted_ = false;
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Sorts lazily, so adding many children costs one sort at the next getChildren. Children with (z,
// arrival) of (0, 5), (0, 7) and (-1, 9) come out as 9, 5, 7.
void Node::sortChildren() const {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

// Returns the live vector. Adding or removing a child can invalidate the caller's iterators, so
// take a copy when callbacks run during the walk.
const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// Searches direct children only. With duplicate tags the first in storage order wins, and that is
// z order only if the list has been sorted since the last change.
Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr;
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

// Name and hash must change together, because lookups compare the hash first.
void Node::setName(const std::string& name) {
    name_ = name;
    nameHash_ = std::hash<std::string_view>{}(name_);
}

// `hash` must come from std::hash<std::string_view> over the same name, or nothing is found. The
// string comparison settles hash collisions.
Node* Node::getChildByName(std::string_view name, size_t hash) const {
    if (name.empty()) return nullptr;
    for (Node* c : children_)
        if (c->nameHash_ == hash && c->name_ == name) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    return getChildByName(name, std::hash<std::string_view>{}(name));
}

// Walks one level per part: "a/b" finds "a" below this node, then "b" below that. An empty path,
// or an empty part from a leading, doubled or trailing slash, gives null.
Node* Node::getChildByPath(const std::string& path) const {
    const Node* cur = this;
    std::string_view rest(path);
    while (cur) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        cur = cur->getChildByName(part, std::hash<std::string_view>{}(part));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur == this ? nullptr : cur);
}

// The exit and cleanup callbacks run while the child is still linked, so they can reach the
// parent.
void Node::detachChild(Node* child, bool doCleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    // Looked up only now, because those callbacks may have changed the list. Erasing keeps the
    // remaining order, so the sorted flag stays valid.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // Pooled rather than deleted here, so a node can remove itself from inside its own method.
    // Adding it to a parent again takes it back out of the pool.
    Director::getInstance()->autorelease(child);
}

void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, doCleanup);
}

// A tag that is not found yields null, which removeChild ignores.
void Node::removeChildByTag(int tag, bool doCleanup) { removeChild(getChildByTag(tag), doCleanup); }

void Node::removeChildByName(const std::string& name, bool doCleanup) {
    removeChild(getChildByName(name), doCleanup);
}

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    // detachChild erases from `children_`, so the loop needs its own copy.
    auto kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this) detachChild(c, doCleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->localZ_ = z;
    // A new arrival number even for an unchanged z, which moves the child behind its siblings of
    // equal z.
    child->arrival_ = ++g_arrivalCounter;
    childrenSorted_ = false;
}

// Goes through the parent so that its list is marked for sorting. Without a parent the value is
// just stored, and addChild without a z picks it up later.
void Node::setLocalZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZ_ = z;
}

// Null when the topmost ancestor is not a Scene, as in a detached subtree.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- transform ---

void Node::markTransformDirty() {
    if (physicsBody_) physicsBody_->onNodeTransformChanged();
}

void Node::setPosition(const Vec2& p) {
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& a) {
    anchor_ = a;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setRotation(float deg) {
    rotation_ = deg;
    markTransformDirty();
}

void Node::setContentSize(const Size& s) {
    // An unchanged size returns early, so onContentSizeChanged can set the same size again without
    // recursing.
    if (s == contentSize_) return;
    contentSize_ = s;
    markTransformDirty();
    onContentSizeChanged();
}

// Multiplies upwards and stops at the first ancestor that does not cascade, ignoring those above
// it too. Opacity 128 under a cascading parent of 128 gives about 64.
uint8_t Node::getDisplayedOpacity() const {
    float o = opacity_ / 255.0f;
    for (const Node* p = parent_; p; p = p->parent_) {
        if (!p->cascadeOpacity_) break;
        o *= p->opacity_ / 255.0f;
    }
    return uint8_t(std::lround(o * 255));
}

Color3B Node::getDisplayedColor() const {
    // Starts from the node's own 0 to 255 values and scales them by each cascading ancestor: 200
    // under 128 becomes about 100.
    float r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p; p = p->parent_) {
        if (!p->cascadeColor_) break;
        r *= p->color_.r / 255.0f;
        g *= p->color_.g / 255.0f;
        b *= p->color_.b / 255.0f;
    }
    return Color3B(uint8_t(std::lround(r)), uint8_t(std::lround(g)), uint8_t(std::lround(b)));
}

AffineTransform Node::getNodeToParentTransform() const {
    // parent = T(position) * R(rotation, clockwise) * S(scale) * T(-anchorInPoints)
    Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Cancels the anchor shift for an unrotated, unscaled node. With `ap` (50, 25) and position
    // (10, 10), `pos` becomes (60, 35) and the origin lands on (10, 10). Rotation and scale still
    // act about the anchor.
    if (ignoreAnchor_) pos += ap;
    // Negated because `rotation_` is clockwise: 90 degrees gives c = 0 and s = -1, which turns the
    // x axis to (0, -1).
    float rad = -degreesToRadians(rotation_);
    float c = std::cos(rad), s = std::sin(rad);
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // Chosen so that the anchor point `ap` maps exactly onto `pos`.
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is applied on the left, after everything below it. The cost grows with depth
    // on every call.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

// In the parent's coordinates, enclosing the content rectangle after rotation and scale.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }

// --- actions ---

void Node::registerWithScheduler() { Director::getInstance()->getScheduler()->registerNode(this); }

// Takes ownership; the returned pointer is good only until the finished or stopped action is
// erased. The start frame makes the first step fall in a later frame.
Action* Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    raw->startFrame_ = Director::getInstance()->getTotalFrames();
    raw->startWithTarget(this);
    actions_.push_back(std::move(action));
    registerWithScheduler();
    return raw;
}

void Node::stopAllActions() {
    for (auto& a : actions_) a->stop();
    // During stepping the vector must keep its elements, so the actions are only stopped and
    // stepActions erases them at the end.
    if (!steppingActions_) actions_.clear();
}

void Node::stopAction(Action* action) {
    // Compares addresses without dereferencing `action`, so an unknown pointer does nothing.
    for (auto& a : actions_)
        if (a.get() == action) a->stop();
    if (!steppingActions_)
        std::erase_if(actions_, [](const std::unique_ptr<Action>& a) { return a->isDone(); });
}

void Node::stopActionByTag(int tag) {
    for (auto& a : actions_)
        if (a->getTag() == tag && !a->isDone()) {
            stopAction(a.get());
            // Must leave at once: stopAction may have erased elements, which invalidates this
            // loop's iterator.
            return;
        }
}

void Node::stopAllActionsByTag(int tag) {
    for (auto& a : actions_)
        if (a->getTag() == tag) a->stop();
    if (!steppingActions_)
        std::erase_if(actions_, [](const std::unique_ptr<Action>& a) { return a->isDone(); });
}

Action* Node::getActionByTag(int tag) const {
    for (auto& a : actions_)
        if (a->getTag() == tag && !a->isDone()) return a.get();
    return nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& a : actions_)
        if (!a->isDone()) ++n;
    return n;
}

void Node::stepActions(float dt, uint64_t frame) {
    if (actions_.empty() || !running_ || paused_ || actionsPaused_) return;
    steppingActions_ = true;
    const bool ambientTick = Director::getInstance()->getScheduler()->isAmbientTick();
    // The count is fixed up front, so actions started by a callback are not stepped in this pass.
    size_t n = actions_.size();
    for (size_t i = 0; i < n && i < actions_.size(); ++i) {
        // The action stays put on the heap even if a callback's runAction makes the vector
        // reallocate.
        Action* a = actions_[i].get();
        // An action started in frame 10 is skipped in frame 10 and first advances in frame 11.
        if (a->isDone() || a->startFrame_ >= frame) continue;
        float step = dt;
        if (a->isAmbient()) {
            // Ambient actions save up time and spend it on an ambient tick: three steps of 0.016
            // with the tick on the third advance by 0.048 at once.
            a->pendingAmbient_ += dt;
            if (!ambientTick) continue;
            step = std::exchange(a->pendingAmbient_, 0.0f);
        }
        // Set only around advance(), so code run from it can tell whether the current action is
        // ambient.
        Action::steppingAmbient_ = a->isAmbient();
        a->advance(step);
        Action::steppingAmbient_ = false;
        // A callback may have stopped this node or paused its actions.
        if (!running_ || paused_) break;
    }
    steppingActions_ = false;
    std::erase_if(actions_, [](const std::unique_ptr<Action>& a) { return a->isDone(); });
}

// --- scheduling ---

void Node::scheduleUpdate() {
    // Only the first call sets the start frame, so scheduling again does not postpone a running
    // update.
    if (!updateScheduled_) updateStartFrame_ = Director::getInstance()->getTotalFrames();
    updateScheduled_ = true;
    registerWithScheduler();
}

void Node::unscheduleUpdate() { updateScheduled_ = false; }

void Node::stepUpdate(float dt, uint64_t frame) {
    if (!updateScheduled_ || !running_ || paused_ || updateStartFrame_ >= frame) return;
    update(dt);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    // A key names one live timer: an existing one is replaced, and its elapsed time and call count
    // are lost.
    unschedule(key);
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->fn = std::move(fn);
    // Negative times become 0. An interval of 0 means a call on every step.
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    t->delayDone = t->delay <= 0;
    t->startFrame = Director::getInstance()->getTotalFrames();
    timers_.push_back(std::move(t));
    registerWithScheduler();
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // With repeat 0 the timer is marked dead on its first call. A delay of 0 therefore fires once,
    // on the first step in a later frame.
    schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    for (auto& t : timers_)
        if (t->key == key) t->dead = true;
    // Inside a timer callback the entry is only flagged, as stepTimers still walks the vector and
    // may be running that very function.
    if (!steppingTimers_) std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
}

bool Node::isScheduled(const std::string& key) const {
    for (auto& t : timers_)
        if (t->key == key && !t->dead) return true;
    return false;
}

void Node::unscheduleAllCallbacks() {
    updateScheduled_ = false;
    for (auto& t : timers_) t->dead = true;
    if (!steppingTimers_) timers_.clear();
}

void Node::stepTimers(float dt, uint64_t frame) {
    if (timers_.empty() || !running_ || paused_) return;
    steppingTimers_ = true;
    size_t n = timers_.size();
    // Absorbs rounding in the summed `dt`, so a timer due on this step does not slip to the next.
    constexpr float kEps = 1e-4f;
    for (size_t i = 0; i < n && i < timers_.size(); ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || t->startFrame >= frame) continue;
        t->elapsed += dt;
        // The first call comes after the delay alone, not the delay plus one interval. The
        // overshoot is passed to the callback but not carried over.
        if (!t->delayDone) {
            if (t->elapsed < t->delay - kEps) continue;
            t->delayDone = true;
            float e = t->elapsed;
            t->elapsed = 0;
            // Marked before the call, so the callback can schedule the same key anew and the new
            // timer survives.
            if (t->repeat == 0) t->dead = true;
            ++t->calls;
            t->fn(e);
        } else if (t->elapsed >= t->interval - kEps) {
            float e = t->elapsed;
            // Carries the overshoot to keep the average rate: 0.52 elapsed at interval 0.5 leaves
            // 0.02. There is at most one call per step, so 1.2 elapsed fires once and leaves 0.7
            // for the next.
            t->elapsed = t->interval > 0 ? std::max(0.0f, t->elapsed - t->interval) : 0;
            // `repeat` counts the calls after the first.
            if (t->repeat != kRepeatForever && t->calls >= t->repeat) t->dead = true;
            ++t->calls;
            t->fn(e);
        }
        // Timers after this one receive no `dt` for this step.
        if (!running_ || paused_) break;
    }
    steppingTimers_ = false;
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
}

bool Node::hasScheduledWork() const { return updateScheduled_ || !actions_.empty() || !timers_.empty(); }

Vec2 Node::getFramePixelsPerUnit() const {
    const GLView* view = Director::getInstance()->getOpenGLView();
    const float vx = view && view->getScaleX() > 0 ? view->getScaleX() : 1;
    const float vy = view && view->getScaleY() > 0 ? view->getScaleY() : 1;
    const AffineTransform w = getNodeToWorldTransform();
    // The lengths of the transformed axes, so rotation does not matter: scale 2 turned by 90
    // degrees under a view scale of 1.5 gives 3. A missing view or non-positive view scale counts
    // as 1.
    return {vx * std::hypot(w.a, w.b), vy * std::hypot(w.c, w.d)};
}

// Tells how long this node, children not included, can go without a step: 0 means work is due now,
// infinity means none is pending. The shortest wait wins, and ambient actions count as
// `ambientWait`.
double Node::secondsUntilWork(double ambientWait) const {
    double wait = std::numeric_limits<double>::infinity();
    if (!running_ || paused_) return wait;
    const double quiet = secondsFrameWorkStaysIdle();
    if (updateScheduled_) {
        if (quiet <= 0) return 0;
        wait = std::min(wait, quiet);
    }
    if (!actionsPaused_)
        for (const auto& a : actions_) {
            if (a->isDone()) continue;
            if (!a->isAmbient()) return 0;
            wait = std::min(wait, ambientWait);
        }
    for (const auto& t : timers_) {
        if (t->dead) continue;
        // A timer without an interval runs on every step, so like the update it waits only as long
        // as the frame work stays idle.
        if (t->delayDone && t->interval <= 0) {
            if (quiet <= 0) return 0;
            wait = std::min(wait, quiet);
            continue;
        }
        // At interval 0.5 with 0.3 elapsed the wait is 0.2; an overdue timer is clamped to 0.
        const float due = t->delayDone ? t->interval : t->delay;
        wait = std::min(wait, std::max(0.0, double(due) - double(t->elapsed)));
    }
    return wait;
}

double Node::secondsFrameWorkStaysIdle() const {
    return isFrameWorkIdle() ? std::numeric_limits<double>::infinity() : 0;
}

// Affects this node only, not its children. Skipped steps add no time to timers or actions, so
// they continue where they stopped.
void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

// --- listeners ---

void Node::addOwnedListener(std::unique_ptr<EventListener> listener) {
    // The raw view mirrors the owning list, and the pointer must be taken before the move empties
    // `listener`.
    listenerView_.push_back(listener.get());
    listeners_.push_back(std::move(listener));
}

// Removal goes through the registry; without one, this does nothing.
void Node::removeOwnedListener(EventListener* listener) {
    if (ListenerRegistry* listeners = Director::getInstance()->getListenerRegistry())
        listeners->removeEventListener(listener);
}

void Node::removeAllOwnedListeners() {
    if (ListenerRegistry* listeners = Director::getInstance()->getListenerRegistry())
        listeners->removeEventListenersForTarget(this);
}

} // namespace eng
