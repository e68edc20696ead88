#pragma once
// The shooters' side walls: "my/btn/line.png" turned upright on the design area's two edges, stretched to
// the view's height, each with a static box just outside its line that reflects a shot without loss.

#include "engine/core/Geometry.h"
#include "engine/physics/PhysicsBody.h"

namespace eng {
class Sprite;
}

namespace tg {

// The walls' boxes' inner faces stand this far outside the lines.
inline constexpr float kSideWallGap = 2;

struct StaticBox {
    eng::Size size;
    eng::PhysicsMaterial material;
    eng::Vec2 offset;
    int category = 0, collision = 0, contactTest = 0;
};

// A line sprite, and the same carrying `box` as a static body with gravity off.
eng::Sprite* lineSprite();
void attachStaticBox(eng::Node* node, const StaticBox& box);
eng::Sprite* lineWithBox(const StaticBox& box);
// Both walls, children of `layer` at `zOrder`.
void addSideWalls(eng::Node* layer, int zOrder);

} // namespace tg
