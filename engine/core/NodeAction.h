#pragma once
// What a node runs: the base of every action (the actions themselves are in engine/actions/Action.h). The
// node owns its actions and steps them; this is all it needs to know of them.

#include <cstdint>

namespace eng {

class Node;

class Action {
public:
    static constexpr int kInvalidTag = -1;
    virtual ~Action() = default;

    // Binds the action to its node and captures start values.
    virtual void startWithTarget(Node* target) {
        target_ = target;
        done_ = false;
    }
    // Advances by dt. Returns the time left over once the action has finished (>= 0), or -1 while running.
    virtual float advance(float dt) = 0;
    virtual bool isDone() const { return done_; }
    virtual void stop() { done_ = true; }
    virtual float getDuration() const { return 0; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // An ambient action (a pulse or wobble looping on a still screen) changes the picture only on the
    // scheduler's ambient ticks, about 20 a second, all in the same frames; the time between ticks is
    // handed over whole, so its timing stays exact. Returns the action.
    Action* setAmbient(bool on) {
        ambient_ = on;
        return this;
    }
    bool isAmbient() const { return ambient_; }

    // Engine internal: time an ambient action has not yet been advanced by.
    float pendingAmbient_ = 0;
    // Engine internal: true while an ambient action (and whatever it holds) advances.
    static inline bool steppingAmbient_ = false;

    // Engine internal: the frame in which the action was started (it steps from the next frame on).
    uint64_t startFrame_ = 0;

protected:
    Node* target_ = nullptr;
    bool done_ = false;
    int tag_ = kInvalidTag;
    bool ambient_ = false;
};

} // namespace eng
