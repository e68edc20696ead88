#pragma once
// Draws a running transition: both scenes are rendered whole into frame-sized textures, then the effect's
// quads (layoutTransition) cut from them are drawn over a cleared frame. A scene is rendered again only
// when what it draws changed: most frames of a transition move the quads alone, which at a phone's frame
// size is a fraction of drawing two scenes.

#include <memory>

#include "engine/render/Renderer.h"

namespace eng {

class TransitionQuadsNode;

class SceneTransitionPainter : public TransitionPainter {
public:
    SceneTransitionPainter();
    ~SceneTransitionPainter() override;
    void paint(Renderer& renderer, TransitionScene& transition) override;
    // Two frame-sized targets are memory a still screen does not need.
    void transitionsOver() override { releaseTargets(); }
    // Drops the offscreen targets (before their context goes).
    void releaseTargets();

private:
    RenderTexture* target(std::unique_ptr<RenderTexture>& slot, uint64_t& holds, int w, int h);
    // Renders `scene` into `rt` unless it holds that picture already.
    void refresh(Renderer& renderer, Scene* scene, RenderTexture& rt, uint64_t& holds);

    std::unique_ptr<RenderTexture> out_, in_;
    // The signature of the picture each target holds (0: nothing known).
    uint64_t outHolds_ = 0, inHolds_ = 0;
    std::unique_ptr<TransitionQuadsNode> quads_;
};

// Registers one painter for the process (idempotent). Call after the renderer exists.
void installTransitionPainter();
// Unregisters it and frees its textures; call before the renderer and its context go.
void uninstallTransitionPainter();

} // namespace eng
