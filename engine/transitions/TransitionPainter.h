#pragma once
// Draws a running transition: both scenes are rendered whole into frame-sized textures, then the effect's
// quads (layoutTransition) cut from them are drawn over a cleared frame.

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
    RenderTexture* target(std::unique_ptr<RenderTexture>& slot, int w, int h);

    std::unique_ptr<RenderTexture> out_, in_;
    std::unique_ptr<TransitionQuadsNode> quads_;
};

// Registers one painter for the process (idempotent). Call after the renderer exists.
void installTransitionPainter();
// Unregisters it and frees its textures; call before the renderer and its context go.
void uninstallTransitionPainter();

} // namespace eng
