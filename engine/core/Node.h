#pragma once
// The scene-graph node. Ownership: a parent owns its children; the director owns the running scene.
// A node created but not (yet) in a tree sits in the director's release pool and is deleted at the end of
// the frame unless it has been added to a parent by then. Removing a node from its parent puts it back in
// the pool, so removal is always safe inside callbacks and a removed node can be re-added in the same
// frame. Game code keeps plain pointers to nodes of its own scene.
// Everything deferred (actions, scheduled functions, event listeners) belongs to a node and dies with it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/NodeBody.h"

namespace eng {

class Action;
class EventListener;
class PhysicsBody;
class Scene;
class Touch;
class RenderQueue;

// Receives what a node kind wants tools to see of it (the driver's tree: text, picture, state).
class NodeInspector {
public:
    virtual ~NodeInspector() = default;
    virtual void text(const char* key, const std::string& value) = 0;
    virtual void number(const char* key, double value) = 0;
    virtual void boolean(const char* key, bool value) = 0;
};

class Node {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // new + init; the node starts in the release pool. Returns null if init fails.
    static Node* create();

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Build step: subclasses set themselves up here. Returns false on failure.
    virtual bool init() { return true; }
    // Entering / leaving the running scene's tree. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled functions and removes listeners, recursively.
    virtual void cleanup();

    // Engine kind ("Node", "Sprite", ...) and, for application classes, their own class name.
    virtual const char* getTypeName() const { return "Node"; }
    virtual std::string getClassName() const { return {}; }

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Name path "score/sub_score": each step is a child name.
    Node* getChildByPath(const std::string& path) const;
    Node* getChildByName(std::string_view name, size_t hash) const;
    template <class T> T* getChildByTag(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
    template <class T> T* getChildByName(const std::string& n) const {
        return dynamic_cast<T*>(getChildByName(n));
    }
    // Children in draw order (local z-order, then insertion).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    Scene* getScene() const;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name);

    // --- transform and look ---
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    // Layers and scenes place their bottom-left corner at the position (the anchor does not count) until
    // this is switched off.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    // With cascading on, children draw with this node's opacity / colour multiplied in.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Opacity and colour as drawn (cascades from ancestors applied).
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }
    // Bounding box in the parent's coordinates.
    Rect getBoundingBox() const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }
    unsigned getOrderOfArrival() const { return arrival_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // Frame pixels one unit of this node's own space spans along its x and y axes (the view's scale
    // times the world's): what motion below a pixel is measured in.
    Vec2 getFramePixelsPerUnit() const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpaceAR(const Vec2& world) const {
        return convertToNodeSpace(world) - getAnchorPointInPoints();
    }
    Vec2 convertToWorldSpaceAR(const Vec2& local) const {
        return convertToWorldSpace(local + getAnchorPointInPoints());
    }
    // Defined beside the touch, in engine/events/EventDispatcher.cpp.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- lifecycle state ---
    bool isRunning() const { return running_; }

    // --- actions ---
    // Takes ownership. The action's first step comes on the next frame.
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    void pauseActions() { actionsPaused_ = true; }
    void resumeActions() { actionsPaused_ = false; }
    bool areActionsPaused() const { return actionsPaused_; }

    // --- scheduling ---
    // update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }
    // True while update() and this node's functions scheduled every frame (interval 0) change nothing
    // that is drawn (a game's frame while it is paused): a resting loop may then step through them
    // without walking the scene (see Director::secondsUntilChange). They still run every frame.
    virtual bool isFrameWorkIdle() const { return false; }
    // Game time for which they go on changing nothing drawn (a clock that shows whole seconds, a bar
    // that moves a pixel now and then): infinity while idle, 0 when they may change the picture now.
    virtual double secondsFrameWorkStaysIdle() const;
    // A function every `interval` seconds (0: every frame), `repeat` more times after the first
    // (kRepeatForever), first call after `delay`. A key replaces an earlier schedule with the same key.
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses / resumes scheduled functions, actions and listeners of this node (not of its children).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- events ---
    // Listeners registered with this node (scene-graph priority) are owned by it.
    void addOwnedListener(std::unique_ptr<EventListener> listener);
    void removeOwnedListener(EventListener* listener);
    void removeAllOwnedListeners();

    // --- physics ---
    // The node owns its body; it joins the scene's physics world while the node is on stage. Null removes it.
    // Both are defined in engine/physics/PhysicsBody.cpp: the node itself knows only a NodeBody.
    void setPhysicsBody(std::unique_ptr<PhysicsBody> body);
    PhysicsBody* getPhysicsBody() const;

    // Engine internals.
    struct Timer {
        std::string key;
        std::function<void(float)> fn;
        float interval = 0, delay = 0, elapsed = 0;
        unsigned repeat = kRepeatForever, calls = 0;
        uint64_t startFrame = 0;
        bool delayDone = false, dead = false;
    };
    struct Internals;
    void stepActions(float dt, uint64_t frame);
    void stepUpdate(float dt, uint64_t frame);
    void stepTimers(float dt, uint64_t frame);
    bool hasScheduledWork() const;
    // Game time until this node's scheduled work may next change anything: 0 when it runs every frame
    // (update(), a running action), `ambientWait` for ambient actions alone, infinity when nothing is due.
    double secondsUntilWork(double ambientWait) const;
    int poolSlot_ = -1; // index in the release pool, or -1
    bool inScheduler_ = false;
    // Drawing hook for the renderer: emit this node's own commands (children are visited by the renderer).
    virtual void draw(RenderQueue& queue, const AffineTransform& world) {
        (void)queue;
        (void)world;
    }
    const std::vector<EventListener*>& ownedListeners() const { return listenerView_; }
    // Tools hook: report the kind's own state (text, file, enabled ...).
    virtual void inspect(NodeInspector& out) const { (void)out; }

protected:
    void markTransformDirty();
    virtual void onContentSizeChanged() {}

private:
    void insertChild(Node* child, int z);
    void sortChildren() const;
    void detachChild(Node* child, bool cleanup);
    void registerWithScheduler();

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenSorted_ = true;
    int tag_ = kInvalidTag;
    std::string name_;
    size_t nameHash_ = 0; // compared before the name, so lookups among many children stay cheap

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    Size contentSize_;
    int localZ_ = 0;
    float globalZ_ = 0;
    unsigned arrival_ = 0;

    bool running_ = false;
    bool paused_ = false;
    bool actionsPaused_ = false;
    bool updateScheduled_ = false;
    uint64_t updateStartFrame_ = 0;

    std::vector<std::unique_ptr<Action>> actions_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<EventListener>> listeners_;
    std::vector<EventListener*> listenerView_;
    bool steppingActions_ = false;
    bool steppingTimers_ = false;
    std::unique_ptr<NodeBody> physicsBody_;
};

// Puts a parentless node into the director's release pool.
void autoreleaseNode(Node* node);

// Creates a T (new + init) in the release pool; null if init fails.
template <class T, class... Args> T* createNode(Args&&... args) {
    T* n = new T(std::forward<Args>(args)...);
    if (!n->init()) {
        delete n;
        return nullptr;
    }
    autoreleaseNode(n);
    return n;
}

} // namespace eng
