// What must hold in a billiards game at any frame, and a player that pots what it can: the soak test's
// check and player.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Random.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/widgets/Button.h"
#include "games/billiard/CBilliardLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

namespace {

using tg::TablePoint;
namespace bl = tg::billiard;

// The real game on a rack of a seeded size: full racks for long games, short ones so that games end
// between the random presses of "refresh" and "home" in the pause dialog.
class SoakBilliard : public tg::CBilliardLevel {
public:
    SoakBilliard() {
        static constexpr int kRacks[] = {1, 3, 6, 15};
        rack_ = kRacks[eng::Random::shared().uniformInt(0, 3)];
    }

protected:
    int rackSize() const override { return rack_; }
    eng::Scene* createSameScene() override { return createBilliardSoakScene(); }

private:
    int rack_;
};

bool onTable(const eng::Node* table, TablePoint p) {
    const eng::Size s = table->getContentSize();
    return p.x >= 0 && p.x <= s.width && p.y >= 0 && p.y <= s.height;
}

// The middle of each pocket's mouth, between the inner corners of the two cushions beside it, in the
// order of the pockets.
constexpr TablePoint kMouths[6] = {{54, 584.5f},  {40, 319.5f},  {54.5f, 58},
                                   {288, 584.5f}, {302, 320.5f}, {287.5f, 58}};

float segmentDistance(TablePoint p, TablePoint a, TablePoint b) {
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

eng::Scene* createBilliardSoakScene() {
    return tg::createLevelScene<SoakBilliard>(tg::SceneKind::WithPhysics);
}

std::string checkBilliard(eng::Node* node) {
    auto* level = dynamic_cast<tg::CBilliardLevel*>(node);
    if (!level) return "not a billiards layer";
    std::ostringstream err;
    eng::Node* table = level->table();
    const auto& balls = level->balls();
    if (level->restWatch().balls().size() != balls.size())
        err << balls.size() << " balls but " << level->restWatch().balls().size() << " rest records; ";

    // Every listed ball is on the table, inside its edges, or shrinking into a pocket; nothing else is a
    // ball.
    int sinking = 0;
    for (size_t i = 0; i < balls.size(); ++i) {
        const eng::Sprite* b = balls[i];
        if (b->getParent() != table) {
            err << "ball " << i << " is not on the table; ";
            continue;
        }
        if (b->getName() == "sinking") {
            ++sinking;
            continue;
        }
        if (b->getName() != "ball") err << "ball " << i << " is named " << b->getName() << "; ";
        if (!onTable(table, tg::CBilliardLevel::tablePoint(b)))
            err << "ball " << i << " left the table at (" << b->getPositionX() << ", " << b->getPositionY()
                << "); ";
    }
    if (sinking != level->sinkingBalls())
        err << sinking << " balls sink, the layer counts " << level->sinkingBalls() << "; ";
    for (eng::Node* child : table->getChildren())
        if ((child->getName() == "ball" || child->getName() == "sinking") &&
            std::find(balls.begin(), balls.end(), child) == balls.end())
            err << "a ball on the table is not in the list; ";
    if (level->isGameOver() && !balls.empty() && level->elapsed() < tg::CLevelFrame::kMaxElapsedSeconds)
        err << "over with " << balls.size() << " balls left; ";

    // The cue ball is never potted.
    eng::Sprite* cueBall = level->cueBall();
    if (cueBall->getParent() != table || cueBall->getName() != "bai_qiu" ||
        cueBall->getPhysicsBody()->getShapes().empty())
        err << "the cue ball was potted; ";
    else if (!onTable(table, tg::CBilliardLevel::tablePoint(cueBall)))
        err << "the cue ball left the table; ";

    // Aiming is off while anything moves, and back (cue at the ball, line drawn, button on) at rest.
    const bool drawn = !level->aimDrawing()->getVertices().empty();
    if (level->ballsMoving()) {
        if (level->cue()->isVisible() || drawn || level->shootButton()->isEnabled())
            err << "the cue can aim while balls roll; ";
    } else if (!level->isGameOver() && !level->striking()) {
        if (!level->cue()->isVisible() || !drawn || !level->shootButton()->isEnabled())
            err << "the cue is not ready at rest; ";
        // Resting bodies round-trip through the physics units: a thousandth of a unit is no gap.
        if (level->cue()->getPosition().distance(cueBall->getPosition()) > 0.01f)
            err << "the cue is away from the cue ball; ";
    }

    // The clock stands still while paused (a layer built where the last one was has its own tick count).
    static const eng::Node* lastLevel = nullptr;
    static long lastTicks = -1;
    static bool lastPaused = false;
    static float lastElapsed = 0;
    if (lastLevel == level && lastTicks == level->gameTicks() && lastPaused && level->isPaused() &&
        level->elapsed() != lastElapsed)
        err << "the clock ran while paused; ";
    lastLevel = level;
    lastTicks = level->gameTicks();
    lastPaused = level->isPaused();
    lastElapsed = level->elapsed();
    return err.str();
}

// Pots a ball that has a clear line into a pocket's mouth with a clear path for the cue ball to its ghost
// position, the straightest such shot first; otherwise drives hard into the nearest ball.
std::string suggestBilliard(eng::Node* node) {
    auto* level = dynamic_cast<tg::CBilliardLevel*>(node);
    if (!level || !level->canAim()) return {};
    const TablePoint c = tg::CBilliardLevel::tablePoint(level->cueBall());
    std::vector<TablePoint> balls;
    for (const eng::Sprite* b : level->balls())
        if (b->getName() == "ball") balls.push_back(tg::CBilliardLevel::tablePoint(b));
    if (balls.empty()) return {};

    auto clear = [&](TablePoint a, TablePoint b, size_t skip) {
        for (size_t j = 0; j < balls.size(); ++j)
            if (j != skip && segmentDistance(balls[j], a, b) < bl::kBallDiameter) return false;
        return true;
    };
    float bestScore = -1e9f;
    bl::BilliardMove best{bl::BilliardMove::Kind::Shoot, 0, 1};
    for (size_t i = 0; i < balls.size(); ++i) {
        const TablePoint p = balls[i];
        for (int k = 0; k < 6; ++k) {
            // Aim through the middle of the mouth between the cushions' jaws, where the window is widest.
            const TablePoint mouthMid = kMouths[k];
            const float ux = mouthMid.x - p.x, uy = mouthMid.y - p.y, toPocket = std::hypot(ux, uy);
            if (toPocket < 1) continue;
            const float ax = bl::kPockets[k].x - mouthMid.x, ay = bl::kPockets[k].y - mouthMid.y;
            const float along = (ux * ax + uy * ay) / (toPocket * std::hypot(ax, ay));
            const bool middle = k == 1 || k == 4;
            const float mouth = along - (middle ? 0.5f : 0.8f); // below 0: likely to meet the jaws
            const TablePoint ghost{p.x - bl::kBallDiameter * ux / toPocket,
                                   p.y - bl::kBallDiameter * uy / toPocket};
            if (ghost.x < bl::kInnerLeft + bl::kBallRadius || ghost.x > bl::kInnerRight - bl::kBallRadius ||
                ghost.y < bl::kInnerBottom + bl::kBallRadius || ghost.y > bl::kInnerTop - bl::kBallRadius)
                continue;
            const float vx = ghost.x - c.x, vy = ghost.y - c.y, toGhost = std::hypot(vx, vy);
            if (toGhost < 1) continue;
            const float cut = (vx * ux + vy * uy) / (toGhost * toPocket); // cosine of the cut angle
            if (cut < 0.4f || !clear(c, ghost, i) || !clear(p, mouthMid, i)) continue;
            const float score = cut - (toGhost + toPocket) / 3000 + (mouth < 0 ? mouth - 1 : 0);
            if (score <= bestScore) continue;
            bestScore = score;
            // Damping takes about one unit per second off the speed for every unit rolled.
            const float speed = toGhost + (toPocket + 250) / cut;
            best.angle = bl::cueAngleToward(c, ghost);
            best.power = std::clamp(speed * 1.2f / bl::PowerBar::kFullSpeed, 0.25f, 1.0f);
        }
    }
    if (bestScore < -1e8f) {
        const auto nearest = std::min_element(balls.begin(), balls.end(), [&](TablePoint a, TablePoint b) {
            return std::hypot(a.x - c.x, a.y - c.y) < std::hypot(b.x - c.x, b.y - c.y);
        });
        best.angle = bl::cueAngleToward(c, *nearest);
        best.power = 0.6f;
    }
    return bl::formatBilliardMove(best);
}

} // namespace soak
