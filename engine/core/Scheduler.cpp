#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Node.h"

namespace eng {

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
    if (wake_) wake_();
}

void Scheduler::setWakeHook(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    wake_ = std::move(wake);
}

double Scheduler::secondsUntilWork() const {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (!queue_.empty()) return 0;
    }
    // The next ambient tick is the next line of the grid update() counts on.
    const double ambientWait = std::max(0.0, double(ambientSlot_ + 1) / kAmbientRate - clock_ - 1e-6);
    double wait = std::numeric_limits<double>::infinity();
    for (Node* n : nodes_) {
        if (!n) continue;
        wait = std::min(wait, n->secondsUntilWork(ambientWait));
        if (wait <= 0) return 0;
    }
    return wait;
}

void Scheduler::runMainThreadQueue() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queue_);
    }
    for (auto& fn : work) fn();
}

void Scheduler::registerNode(Node* node) {
    if (node->inScheduler_) return;
    node->inScheduler_ = true;
    nodes_.push_back(node);
}

void Scheduler::unregisterNode(Node* node) {
    if (!node->inScheduler_) return;
    node->inScheduler_ = false;
    auto it = std::find(nodes_.begin(), nodes_.end(), node);
    if (it == nodes_.end()) return;
    if (updating_)
        *it = nullptr;
    else
        nodes_.erase(it);
}

void Scheduler::update(float dt, uint64_t frame) {
    // Ambient ticks fall on a fixed grid of game time; the small bias keeps a grid line that 1/60 s
    // steps reach exactly from rounding to the frame after.
    clock_ += std::max(0.0f, dt);
    const auto slot = static_cast<int64_t>(std::floor(clock_ * kAmbientRate + 1e-6));
    ambientTick_ = slot != ambientSlot_;
    ambientSlot_ = slot;
    updating_ = true;
    // Three passes so that every action of a frame has run before any update(), and every update()
    // before any scheduled function. Nodes registered during the pass start next frame anyway.
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (Node* n = nodes_[i]) n->stepActions(dt, frame);
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (Node* n = nodes_[i]) n->stepUpdate(dt, frame);
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (Node* n = nodes_[i]) n->stepTimers(dt, frame);
    updating_ = false;
    compact();
}

void Scheduler::compact() {
    std::erase_if(nodes_, [](Node* n) {
        if (!n) return true;
        if (n->hasScheduledWork()) return false;
        n->inScheduler_ = false;
        return true;
    });
}

void Scheduler::clear() {
    for (Node* n : nodes_)
        if (n) n->inScheduler_ = false;
    nodes_.clear();
    // A fresh start ticks its ambient actions on the same grid as any other fresh start.
    clock_ = 0;
    ambientSlot_ = -1;
    ambientTick_ = true;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.clear();
}

} // namespace eng
