#include "engine/core/Director.h"

#include <limits>

#include "engine/core/Node.h"
#include "engine/core/NodeListener.h"
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"

namespace eng {

Director* Director::getInstance() {
    static Director* instance = new Director(); // lives for the whole process
    return instance;
}

void Director::setOpenGLView(std::unique_ptr<GLView> view) { view_ = std::move(view); }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(450, 800); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }
Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(450, 800); }

void Director::runWithScene(Scene* scene) {
    if (!scene || running_ || next_) {
        replaceScene(scene);
        return;
    }
    unpool(scene);
    next_ = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == next_) return;
    unpool(scene);
    if (next_) autorelease(next_); // a second change in the same frame wins
    next_ = scene;
}

void Director::setNextScene() {
    // Leaving a screen is a chance to save scores a failed save kept in memory.
    UserDefault::getInstance().saveIfStale();
    Scene* incoming = next_;
    next_ = nullptr;
    // Only the incoming scene of a finishing transition is on stage already (the transition entered it);
    // any other scene, also one that replaces a transition half-way, enters now.
    const bool alreadyEntered = running_ && running_->hasEntered(incoming);

    // A transition takes over the old scene and walks it off the stage itself.
    const bool takenOver = incoming && incoming->takeOverOutgoing(running_);
    if (!takenOver && running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        autorelease(running_);
    }
    running_ = incoming;
    if (running_ && !alreadyEntered) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

double Director::secondsUntilChange() const {
    if (!animating_) return std::numeric_limits<double>::infinity();
    if (next_ || !running_ || running_->changesEveryFrame()) return 0;
    return scheduler_.secondsUntilWork();
}

void Director::step(float dt, bool draw) {
    // The frame's store writes reach the disk together when it ends.
    UserDefault::Batch storeWrites;
    scheduler_.runMainThreadQueue();
    if (!animating_) return;
    ++frame_;
    dt_ = dt;
    scheduler_.update(dt, frame_);
    if (running_) running_->stepSystems(dt);
    if (next_) setNextScene();
    if (draw && renderer_ && running_) renderer_->renderFrame(running_);
    drainPool();
}

void Director::purge() {
    if (next_) {
        autorelease(next_);
        next_ = nullptr;
    }
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        autorelease(running_);
        running_ = nullptr;
    }
    drainPool();
    scheduler_.clear();
    if (listeners_) listeners_->setEnabled(true);
    ended_ = false;
    animating_ = true;
}

void Director::autorelease(Node* node) {
    if (!node || node->poolSlot_ >= 0) return;
    node->poolSlot_ = static_cast<int>(pool_.size());
    pool_.push_back(node);
}

void Director::unpool(Node* node) {
    if (!node || node->poolSlot_ < 0) return;
    if (static_cast<size_t>(node->poolSlot_) < pool_.size() && pool_[node->poolSlot_] == node)
        pool_[node->poolSlot_] = nullptr;
    node->poolSlot_ = -1;
}

void Director::drainPool() {
    // Deleting a node may pool others (a scene releasing what it held), so loop until empty.
    while (!pool_.empty()) {
        std::vector<Node*> batch;
        batch.swap(pool_);
        for (Node* n : batch) {
            if (!n) continue;
            n->poolSlot_ = -1;
            if (n->getParent()) continue; // re-added somewhere: the tree owns it now
            delete n;
        }
    }
}

size_t Director::poolSize() const {
    size_t n = 0;
    for (Node* p : pool_)
        if (p) ++n;
    return n;
}

} // namespace eng
