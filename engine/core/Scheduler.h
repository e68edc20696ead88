#pragma once
// Runs every node's actions, update() and scheduled functions once a frame, and the queue of functions
// handed over from other threads. Work added during frame N first runs in frame N + 1.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class Node;

class Scheduler {
public:
    // Safe to call from any thread; runs at the start of the next frame on the main thread.
    void performFunctionInMainThread(std::function<void()> fn);
    void runMainThreadQueue();

    void update(float dt, uint64_t frame);

    // Visible updates a second of ambient actions (see Action::setAmbient).
    static constexpr double kAmbientRate = 20;
    // True during the update of a frame in which ambient actions advance.
    bool isAmbientTick() const { return ambientTick_; }

    // Game time until the next update may change anything: 0 while work is queued or something runs
    // every frame, the time to the next ambient tick while only ambient actions run, the time to the
    // earliest timer, infinity when nothing is scheduled. A loop may rest that long (see DesktopLoop).
    double secondsUntilWork() const;
    // Called (on any thread) when work is queued for the main thread, so a resting loop wakes for it.
    void setWakeHook(std::function<void()> wake);

    // Engine internals: nodes with actions or scheduled work.
    void registerNode(Node* node);
    void unregisterNode(Node* node);
    size_t registeredCount() const { return nodes_.size(); }
    void clear();

private:
    void compact();
    std::vector<Node*> nodes_; // null entries are tombstones
    bool updating_ = false;
    double clock_ = 0;
    int64_t ambientSlot_ = -1;
    bool ambientTick_ = true;
    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::function<void()> wake_;
};

} // namespace eng
