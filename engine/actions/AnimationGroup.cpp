#include "engine/actions/AnimationGroup.h"

#include "engine/core/Node.h"

namespace eng {

AnimationGroup::AnimationGroup(std::function<void()> followUp) : state_(std::make_shared<State>()) {
    state_->followUp = std::move(followUp);
}

Action* AnimationGroup::run(Node* node, ActionPtr action) {
    ++state_->started;
    std::shared_ptr<State> state = state_;
    auto step = CallFunc::create([state] {
        if (++state->finished < state->started || state->done) return;
        state->done = true;
        // The follow-up may start a new group or remove the node this step runs on: move it out first.
        std::function<void()> followUp = std::move(state->followUp);
        if (followUp) followUp();
    });
    return node->runAction(Sequence::create(std::move(action), std::move(step)));
}

void AnimationGroup::runIfEmpty() {
    if (state_->started > 0 || state_->done) return;
    state_->done = true;
    std::function<void()> followUp = std::move(state_->followUp);
    if (followUp) followUp();
}

int AnimationGroup::started() const { return state_->started; }
int AnimationGroup::finished() const { return state_->finished; }

} // namespace eng
