/*
 * Writes a scene node as one JSON object straight into the caller's Json, with its subtree when
 * asked. writeNode puts out the general node fields, hands the still open object to the node
 * through JsonInspector so that it can add its own, then recurses into the children. Output order
 * is simply call order, so the object must stay open until the last of these steps is done.
 */
#include "host/driver/NodeJson.h"

#include <algorithm>

namespace tg::driver {

namespace {

class JsonInspector : public eng::NodeInspector {
public:
    explicit JsonInspector(Json& j) : j_(j) {}
    void text(const char* key, const std::string& value) override { j_.field(key, value); }
    void number(const char* key, double value) override { j_.field(key, value); }
    void boolean(const char* key, bool value) override { j_.field(key, value); }

private:
    Json& j_;
};

void pair(Json& j, const char* key, float a, float b) {
    j.key(key).beginArray().value(a).value(b).endArray();
}

} // namespace

void writeNode(Json& j, const eng::Node* n, bool withChildren) {
    j.beginObject();
    j.field("type", n->getTypeName());
    if (auto cls = n->getClassName(); !cls.empty()) j.field("class", cls);
    j.field("name", n->getName()).field("tag", n->getTag()).field("z", n->getLocalZOrder());
    pair(j, "pos", n->getPosition().x, n->getPosition().y);
    eng::AffineTransform w = n->getNodeToWorldTransform();
    // The anchor point goes through the node-to-world transform, so "world" is a position in the
    // scene, while "pos" is the node's own setting.
    eng::Vec2 world = w.apply(n->getAnchorPointInPoints());
    pair(j, "world", world.x, world.y);
    pair(j, "anchor", n->getAnchorPoint().x, n->getAnchorPoint().y);
    pair(j, "size", n->getContentSize().width, n->getContentSize().height);
    pair(j, "scale", n->getScaleX(), n->getScaleY());
    j.field("rot", n->getRotation()).field("visible", n->isVisible()).field("opacity", int(n->getOpacity()));
    eng::Color3B c = n->getColor();
    j.key("color").beginArray().value(int(c.r)).value(int(c.g)).value(int(c.b)).endArray();
    eng::Size s = n->getContentSize();
    eng::Vec2 corners[4] = {w.apply({0, 0}), w.apply({s.width, 0}), w.apply({0, s.height}),
                            w.apply({s.width, s.height})};
    // Rotation can make any corner the outermost, so all four are compared: a 10 by 20 node turned
    // by 90 degrees gives a box 20 wide and 10 high.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    j.key("box").beginArray().value(x0).value(y0).value(x1 - x0).value(y1 - y0).endArray();
    JsonInspector inspector(j);
    n->inspect(inspector);
    j.field("actions", static_cast<int>(n->getNumberOfRunningActions()));
    // Without children the key is left out altogether; with them a leaf still gets an empty array.
    if (withChildren) {
        j.key("children").beginArray();
        for (const eng::Node* child : n->getChildren()) writeNode(j, child, true);
        j.endArray();
    }
    j.endObject();
}

} // namespace tg::driver
