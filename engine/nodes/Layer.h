#pragma once
// A full-screen container. Its bottom-left corner sits at its position until the anchor is made to count.

#include "engine/core/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    Layer();
    bool init() override;
    const char* getTypeName() const override { return "Layer"; }
};

class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    explicit LayerColor(const Color4B& color, Size size = {-1, -1});
    bool init() override;
    const char* getTypeName() const override { return "LayerColor"; }
    void draw(RenderQueue& queue, const AffineTransform& world) override;

private:
    Size initialSize_;
};

} // namespace eng
