#include "engine/nodes/TransitionScene.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"

namespace eng {

TransitionScene* TransitionScene::create(float duration, Scene* incoming, int effect) {
    if (!incoming) return nullptr;
    auto* t = new TransitionScene(duration, incoming, effect);
    autoreleaseNode(t);
    return t;
}

TransitionScene::TransitionScene(float duration, Scene* incoming, int effect)
    : duration_(std::max(0.0f, duration)), in_(incoming), effect_(effect) {
    // The transition owns both scenes until it hands the incoming one to the director.
    Director::getInstance()->unpool(in_);
}

TransitionScene::~TransitionScene() {
    if (!finished_) delete in_;
    delete out_;
}

float TransitionScene::getProgress() const {
    // A zero duration counts as complete at once, which also avoids dividing by zero.
    return duration_ <= 0 ? 1.0f : std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // The small tolerance keeps rounding in the summed dt from costing an extra frame.
    if (elapsed_ >= duration_ - 1e-4f) finish();
}

void TransitionScene::finish() {
    unscheduleUpdate();
    // A change asked for in this frame wins over the hand-over: it replaces the transition as it would
    // half-way, and the transition keeps its incoming scene to release.
    Director* director = Director::getInstance();
    if (director->getNextScene() && director->getNextScene() != in_) return;
    finished_ = true;
    director->replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (out_ && out_->isRunning()) out_->onExit();
    if (finished_)
        in_->onEnterTransitionDidFinish();
    else if (in_->isRunning())
        in_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_) out_->cleanup();
    if (!finished_) in_->cleanup();
}

} // namespace eng
