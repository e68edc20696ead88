#pragma once
// A scene that shows the change from the running scene to a new one over a duration. Order of the steps:
// when it starts, the old scene's onExitTransitionDidStart and the new scene's onEnter run; when it ends,
// the old scene's onExit, the new scene's onEnterTransitionDidFinish and the old scene's cleanup run, the
// new scene becomes the running scene and the old one is released. Input is ignored meanwhile.
// `effect` names the picture drawn while it runs (the renderer composes the two scenes).

#include "engine/core/Scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* incoming, int effect);
    ~TransitionScene() override;
    const char* getTypeName() const override { return "TransitionScene"; }

    Scene* getInScene() const { return in_; }
    // True once the transition has run its time and handed its incoming scene to the director.
    bool isFinished() const { return finished_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }
    float getElapsed() const { return elapsed_; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    int getEffect() const { return effect_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;

    // The director hands over the scene being replaced.
    bool takeOverOutgoing(Scene* outgoing) override {
        out_ = outgoing;
        return true;
    }
    bool hasEntered(const Scene* incoming) const override { return finished_ && in_ == incoming; }
    bool changesEveryFrame() const override { return true; }

private:
    TransitionScene(float duration, Scene* incoming, int effect);
    void finish();

    float duration_;
    float elapsed_ = 0;
    Scene* in_;
    Scene* out_ = nullptr;
    int effect_;
    bool finished_ = false;
};

} // namespace eng
