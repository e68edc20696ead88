#pragma once
// Draws its children only where its stencil node draws (or, inverted, only where it does not). The
// stencil is not a child: it is owned by the clipping node, placed in the clipping node's space, and
// written into the stencil buffer only. With an alpha threshold below 1 only stencil pixels whose alpha
// exceeds the threshold count. Clipping nodes nest (up to 8 deep).

#include "engine/core/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    const char* getTypeName() const override { return "ClippingNode"; }
    void inspect(NodeInspector& out) const override;

    // Takes ownership; the previous stencil is released. Null: children are not clipped.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 1 (the default) uses the stencil's whole geometry.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    Node* stencil_ = nullptr;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

} // namespace eng
