#pragma once
// A textured ribbon that follows the node's own position: each frame a new point is added when the node
// moved at least `minSeg` units; points fade out over `fadeSeconds`. The ribbon lives in the parent's
// space, so the node itself draws untransformed. setColor (and TintTo) tints it.

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"

namespace eng {

class Texture2D;

class MotionStreak : public Node {
public:
    static MotionStreak* create(float fadeSeconds, float minSeg, float strokeWidth, const Color3B& color,
                                const std::string& textureFile);
    static MotionStreak* create(float fadeSeconds, float minSeg, float strokeWidth, const Color3B& color,
                                Texture2D* texture);
    MotionStreak(float fadeSeconds, float minSeg, float strokeWidth, const Color3B& color,
                 Texture2D* texture);
    bool init() override;
    const char* getTypeName() const override { return "MotionStreak"; }
    void inspect(NodeInspector& out) const override;

    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& world) override;

    void reset();
    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    float getStroke() const { return stroke_; }
    void setStroke(float w) { stroke_ = w; }
    float getFadeTime() const { return fade_; }
    float getMinSeg() const { return minSeg_; }

    struct Point {
        Vec2 pos; // parent space
        float age = 0;
    };
    const std::vector<Point>& getPoints() const { return points_; }

private:
    float fade_, minSeg_, stroke_;
    Texture2D* texture_;
    std::vector<Point> points_;
    std::vector<Vertex> scratch_;
    std::vector<uint16_t> indices_;
};

} // namespace eng
