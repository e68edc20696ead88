/*
 * Builds scenes sized to the director's visible area at construction.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

Scene* Scene::create() { return createNode<Scene>(); }

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    // Placement ignores this anchor; the AR conversions still measure from the centre.
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getVisibleSize());
}

Scene::~Scene() = default;

} // namespace eng
