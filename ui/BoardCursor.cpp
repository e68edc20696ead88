#include "ui/BoardCursor.h"

#include "engine/nodes/DrawNode.h"
#include "engine/widgets/FocusRing.h"

namespace tg {
namespace {

// Follows the keyboard flag every frame; when it already shows what the flag says, a frame changes
// nothing, so a still board (and a paused game) can rest.
class CursorDrawing : public eng::DrawNode {
public:
    bool isFrameWorkIdle() const override { return isVisible() == eng::FocusRing::keyboardInUse(); }
};

} // namespace

bool BoardCursor::move(eng::KeyCode arrow) {
    int c = column_, r = row_;
    switch (arrow) {
    case eng::KeyCode::KEY_LEFT_ARROW: --c; break;
    case eng::KeyCode::KEY_RIGHT_ARROW: ++c; break;
    case eng::KeyCode::KEY_UP_ARROW: ++r; break;
    case eng::KeyCode::KEY_DOWN_ARROW: --r; break;
    default: return false;
    }
    if (c < 0 || c >= columns_ || r < 0 || r >= rows_) return false;
    column_ = c, row_ = r;
    return true;
}

void BoardCursor::attach(eng::Node* parent, eng::Size cell, int z) {
    auto* drawing = eng::createNode<CursorDrawing>();
    eng::FocusRing::drawRing(drawing, cell);
    drawing->setContentSize(cell);
    drawing->setAnchorPoint({0.5f, 0.5f});
    drawing->setVisible(false);
    // The flag changes on any screen (a touch clears it): the cursor follows it every frame.
    drawing->schedule(
        [drawing](float) {
            const bool on = eng::FocusRing::keyboardInUse();
            if (drawing->isVisible() != on) drawing->setVisible(on);
        },
        "follow keys");
    parent->addChild(drawing, z, "cursor");
    node_ = drawing;
}

void BoardCursor::show(eng::Vec2 centre) {
    if (node_) node_->setPosition(centre);
}

} // namespace tg
