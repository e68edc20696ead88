/*
 * Builds the board's clipping window and fills it with translucent squares, which become the
 * window's children and so need it first.
 */
#include "games/candy/CandyBoardView.h"

#include "app/AppGlobals.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Layer.h"

namespace tg::candy {

namespace {
eng::LayerColor* centredSquare(const eng::Color4B& colour, float w, float h) {
    auto* square = eng::LayerColor::create(colour, w, h);
    square->setIgnoreAnchorPointForPosition(false);
    // Centred anchor, so callers can pass a cell's centre as the position.
    square->setAnchorPoint({0.5f, 0.5f});
    return square;
}
} // namespace

eng::ClippingNode* makeBoardWindow(eng::Node* layer, float panelHeight, float barHeight) {
    auto* stencil = centredSquare({0, 0, 0, 128}, kBoardWidth, kBoardHeight);
    // The stencil is centred on the window's origin, which makes child coordinates count from the
    // board centre, as cellCentre does.
    stencil->setPosition(0, 0);
    auto* window = eng::ClippingNode::create(stencil);
    window->setInverted(false);
    window->setAlphaThreshold(1);
    window->setAnchorPoint({0.5f, 0.5f});
    // Heights of 800, 100 and 40 give y = (800 - 145) / 2 = 327.5.
    window->setPosition(g_viewSize.width / 2, (g_viewSize.height - panelHeight - barHeight - 5) / 2);
    layer->addChild(window, 1, "cai_jian");
    return window;
}

void CreateKuang(eng::Node* window) {
    for (int cell = 1; cell <= kCellCount; ++cell) {
        auto* square = centredSquare({0, 0, 0, static_cast<uint8_t>(checkerAlpha(cell))}, kPitch, kPitch);
        square->setPosition(toVec(cellCentre(cell)));
        window->addChild(square, 0);
    }
}

} // namespace tg::candy
