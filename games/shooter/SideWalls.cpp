#include "games/shooter/SideWalls.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "engine/nodes/Sprite.h"

namespace tg {

namespace {
const char* const kLinePicture = "my/btn/line.png";
constexpr float kHalfThickness = 25; // the boxes are 50 thick
constexpr float kOverhang = 20;      // the boxes reach past the view's top and bottom
const eng::PhysicsMaterial kBouncy{0, 1, 0};
} // namespace

eng::Sprite* lineSprite() { return eng::Sprite::create(kLinePicture); }

void attachStaticBox(eng::Node* node, const StaticBox& box) {
    auto body = eng::PhysicsBody::createBox(box.size, box.material, box.offset);
    body->setDynamic(false);
    body->setGravityEnable(false);
    body->setCategoryBitmask(box.category);
    body->setCollisionBitmask(box.collision);
    body->setContactTestBitmask(box.contactTest);
    node->setPhysicsBody(std::move(body));
}

eng::Sprite* lineWithBox(const StaticBox& box) {
    eng::Sprite* sprite = lineSprite();
    attachStaticBox(sprite, box);
    return sprite;
}

void addSideWalls(eng::Node* layer, int zOrder) {
    const float viewH = g_viewSize.height;
    for (int side : {-1, 1}) {
        // In the line's own axes x runs along it (stretched by s) and, turned 90 degrees clockwise, +y
        // points to the layer's +x: the box sits outward over the whole visible height.
        eng::Sprite* wall = lineSprite();
        const float s = viewH / std::max(1.0f, wall->getContentSize().width);
        attachStaticBox(wall, {{(viewH + kOverhang) / s, 2 * kHalfThickness},
                               kBouncy,
                               {0, side * (kHalfThickness + kSideWallGap)},
                               1,
                               1,
                               0});
        wall->setRotation(90);
        wall->setScaleX(s);
        wall->setPosition(g_vStart.x + (side > 0 ? g_designSize.width : 0), viewH / 2);
        layer->addChild(wall, zOrder);
    }
}

} // namespace tg
