#pragma once
// A group of animations started together that runs one follow-up once, when the last of them has ended.
// The counters (started, finished) live in a block shared by the completion steps, so the group object
// itself may go out of scope at once; a node removed with its animation never completes, and then the
// follow-up never runs (it would act on a scene that is going away).
//
//     eng::AnimationGroup group([this] { afterFall(); });
//     for (auto* candy : falling) group.run(candy, eng::MoveTo::create(0.3f, target(candy)));
//     group.runIfEmpty(); // nothing fell: the follow-up runs now
//
// All animations of one group must be started in the same call stack (before any frame passes), which is
// how game code starts them; they complete in a later frame at the earliest.

#include <functional>
#include <memory>

#include "engine/actions/Action.h"

namespace eng {

class Node;

class AnimationGroup {
public:
    explicit AnimationGroup(std::function<void()> followUp);

    // Runs `action` on `node`, followed by the group's completion step. Returns the running action.
    Action* run(Node* node, ActionPtr action);
    // Runs the follow-up now when no animation was started (and never later).
    void runIfEmpty();

    int started() const;
    int finished() const;

private:
    struct State {
        int started = 0;
        int finished = 0;
        bool done = false;
        std::function<void()> followUp;
    };
    std::shared_ptr<State> state_;
};

} // namespace eng
