/*
 * Decides whether a point counts as the shooter, testing the shooter's own bounding box first and
 * its next ball after that. The ball is a child of the shooter, so its geometry is carried through
 * world space into the layer's before comparing.
 */
#include "games/shooter/SwapRule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace tg {

namespace {

// The bounding box of a node in the coordinates of `space` (an ancestor).
eng::Rect boxIn(const eng::Node* node, const eng::Node* space) {
    const eng::Size s = node->getContentSize();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const eng::Vec2 corner :
         {eng::Vec2(0, 0), eng::Vec2(s.width, 0), eng::Vec2(0, s.height), eng::Vec2(s.width, s.height)}) {
        const eng::Vec2 p = space->convertToNodeSpace(node->convertToWorldSpace(corner));
        // The first corner seeds the bounds; starting from the zeros would stretch the box to take
        // in the origin.
        if (first) minX = maxX = p.x, minY = maxY = p.y, first = false;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool onNext(const eng::Node* layer, const eng::Node* shooter, const eng::Node* next, const eng::Vec2& p,
            const SwapSpot& spot) {
    if (spot.box == SwapSpot::NextBox::AsDrawn) return boxIn(next, layer).containsPoint(p);
    const eng::Vec2 c = layer->convertToNodeSpace(shooter->convertToWorldSpace(next->getPosition()));
    const eng::Size size = next->getContentSize();
    // A 60 by 50 picture at restScale 0.5 gives half = 15. The ball's current scale is not used,
    // so shrinking in a swap leaves the square's size alone.
    const float half = std::max(size.width, size.height) * spot.restScale / 2;
    return std::abs(p.x - c.x) <= half && std::abs(p.y - c.y) <= half;
}

} // namespace

bool onShooterOrNext(const eng::Node* layer, const eng::Node* shooter, const eng::Vec2& p,
                     const SwapSpot& spot) {
    if (!shooter) return false;
    if (shooter->getBoundingBox().containsPoint(p)) return true;
    const eng::Node* next = shooter->getChildByName(spot.nextName);
    return next && onNext(layer, shooter, next, p, spot);
}

} // namespace tg
