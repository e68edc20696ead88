#pragma once
// The director runs one scene at a time and steps the frame: main-thread queue, actions, update(),
// scheduled functions, the scene's systems (physics), a pending scene change, drawing, and finally the
// release of nodes nobody kept.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"

namespace eng {

class EventDispatcher;
class ListenerRegistry;
class Node;
class Scene;

// Draws a frame; the renderer implements it. The headless runtime has none.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void renderFrame(Scene* scene) = 0;
    // False when the last renderFrame found nothing new to draw (the target still shows that picture).
    virtual bool lastFrameDrawn() const { return true; }
    // The next frame draws even if it looks the same.
    virtual void invalidate() {}
};

class Director {
public:
    static Director* getInstance();

    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<GLView> view);

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;

    void runWithScene(Scene* scene);
    // The new scene takes over at the next frame; the old one leaves the stage and is released.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    // The scene asked for by replaceScene that takes over at the end of this frame; null when none.
    Scene* getNextScene() const { return next_; }
    // Ends the program: the front end closes after the current frame.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One frame of dt seconds. Does nothing while the animation is stopped (the main-thread queue still
    // runs).
    void step(float dt) { step(dt, true); }
    // `draw` false: the frame runs without drawing (a resting loop catching up on frames that, by
    // secondsUntilChange, could not change the picture).
    void step(float dt, bool draw);
    // Game time until a frame may change the running scene: 0 while anything runs every frame (an
    // action, update(), a physics system, a transition, a scene change, queued work), else the time to
    // the next timer or ambient tick (infinity when none). Drawing alone never changes it.
    double secondsUntilChange() const;
    uint64_t getTotalFrames() const { return frame_; }
    float getDeltaTime() const { return dt_; }

    Scheduler* getScheduler() { return &scheduler_; }
    // Made on first use by engine/events/EventDispatcher.cpp, which defines this; it lives as long as the
    // director.
    EventDispatcher* getEventDispatcher();
    // What the nodes ask of that dispatcher; null until it is made (no listener can be registered before).
    ListenerRegistry* getListenerRegistry() const { return listeners_; }

    void setRenderer(FrameRenderer* r) { renderer_ = r; }
    FrameRenderer* getRenderer() const { return renderer_; }

    // Releases every scene and node and forgets all listeners bound to nodes; the view and fixed
    // listeners stay. Used between test cases and at exit.
    void purge();

    // Engine internals: the release pool.
    void autorelease(Node* node);
    void unpool(Node* node);
    void drainPool();
    size_t poolSize() const;

private:
    Director() = default;
    void setNextScene();

    std::unique_ptr<GLView> view_;
    double interval_ = 1.0 / 60;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    bool ended_ = false;
    bool animating_ = true;
    uint64_t frame_ = 0;
    float dt_ = 0;
    Scheduler scheduler_;
    EventDispatcher* dispatcher_ = nullptr; // never freed, like the director
    ListenerRegistry* listeners_ = nullptr; // the same dispatcher
    FrameRenderer* renderer_ = nullptr;
    std::vector<Node*> pool_;
};

} // namespace eng
