/*
 * Draws the preview of a shot's path as dots, with a ring of the shot's size where it ends on a
 * target or the ceiling. It has to be attached first; until then showing and hiding do nothing.
 * Hiding only makes the node invisible, so the drawing and its remembered path can be shown again
 * without redrawing.
 */
#include "games/shooter/AimGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/DrawNode.h"

namespace tg {

namespace {

const eng::Color4F kDotColour{1, 1, 1, 0.8f};
const eng::Color4F kOutlineColour{1, 1, 1, 0.9f};
constexpr float kOutlineWidth = 2;
constexpr unsigned kOutlineSegments = 48;
constexpr float kSamePoint = 0.05f; // closer than this a path has not moved on screen

bool samePath(const ShotPath& a, const ShotPath& b) {
    if (a.end != b.end || a.points.size() != b.points.size()) return false;
    for (size_t i = 0; i < a.points.size(); ++i)
        if (std::abs(a.points[i].x - b.points[i].x) > kSamePoint ||
            std::abs(a.points[i].y - b.points[i].y) > kSamePoint)
            return false;
    return true;
}

} // namespace

void AimGuide::attach(eng::Node* parent, int zOrder) {
    node_ = eng::DrawNode::create();
    node_->setLineWidth(kOutlineWidth);
    node_->setVisible(false);
    parent->addChild(node_, zOrder, kNodeName);
}

bool AimGuide::visible() const { return node_ && node_->isVisible(); }

void AimGuide::shotFired(float aim) {
    held_ = false;
    lastAim_ = aim;
    linger_ = 0;
    hide();
}

void AimGuide::show(const ShotPath& path, float shotRadius) {
    if (!node_ || path.points.empty()) return;
    node_->setVisible(true);
    // The comparison is with the path last drawn, not last asked for, so slow drift adds up and
    // redraws once a point is more than 0.05 off.
    if (drawn_ && shotRadius == shownRadius_ && samePath(path, path_)) return;
    path_ = path;
    shownRadius_ = shotRadius;
    drawn_ = true;
    node_->clear();
    // Dots at even steps along the whole path, the spacing carried through each bounce, stopping short of
    // the shot's outline at the end.
    float carry = kDotSpacing;
    const size_t last = path.points.size() - 1;
    for (size_t i = 0; i < last; ++i) {
        const ShotPoint a = path.points[i], b = path.points[i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float full = std::sqrt(dx * dx + dy * dy);
        if (full <= 0) continue;
        // A last stretch shorter than the shot's radius gets a negative length and no dots.
        const float length = i + 1 == last ? full - shotRadius : full;
        float s = carry;
        for (; s <= length; s += kDotSpacing)
            node_->drawDot({a.x + dx * s / full, a.y + dy * s / full}, kDotRadius, kDotColour);
        // With a spacing of 20, say, a first stretch of 50 gets dots at 20 and 40 and leaves s at
        // 60, so the next stretch has its first dot 10 in.
        carry = s - std::max(length, 0.0f);
    }
    const ShotPoint end = path.endPoint();
    if (path.end == ShotPath::End::Target || path.end == ShotPath::End::Ceiling)
        node_->drawCircle({end.x, end.y}, shotRadius, 0, kOutlineSegments, false, kOutlineColour);
}

void AimGuide::hide() {
    if (node_) node_->setVisible(false);
}

} // namespace tg
