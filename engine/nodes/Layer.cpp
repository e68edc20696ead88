/*
 * Sets up containers sized to the director's visible area, and a coloured variant that fills its
 * content size with one untextured quad.
 */
#include "engine/nodes/Layer.h"

#include "engine/core/Director.h"
#include "engine/core/RenderQueue.h"

namespace eng {

Layer* Layer::create() { return createNode<Layer>(); }

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) { return createNode<LayerColor>(color); }
LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createNode<LayerColor>(color, Size(width, height));
}

LayerColor::LayerColor(const Color4B& color, Size size) : initialSize_(size) {
    // The colour is kept as the node's own colour and opacity; draw gets it back through the
    // queue's node colour.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

bool LayerColor::init() {
    Layer::init();
    // Runs after Layer::init so that an explicit size replaces the visible size. The default of -1
    // by -1 keeps the visible size, while 0 is accepted and makes draw return early.
    if (initialSize_.width >= 0 && initialSize_.height >= 0) setContentSize(initialSize_);
    return true;
}

} // namespace eng

namespace eng {

void LayerColor::draw(RenderQueue& queue, const AffineTransform& world) {
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    Vertex quad[4];
    makeQuad(quad, world, Rect(0, 0, s.width, s.height), 0, 0, 1, 1, queue.nodeColor());
    queue.addQuad(nullptr, nullptr, BlendMode::Premultiplied, quad);
}

} // namespace eng
