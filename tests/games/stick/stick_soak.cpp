// What must hold in a stick game at any frame, and a player who aims at the right pillar's middle.

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "games/stick/CStickLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

namespace {

// How far a stick can grow in a sixtieth of a second. Growth comes in steps, so the last one may
// carry the stick past its limit by up to this much.
constexpr float kFrameGrowth = tg::StickModel::kGrowthPerSecond / 60;
constexpr float kTolerance = 0.01f;

int countNamed(eng::Node* parent, const std::string& name) {
    int n = 0;
    for (eng::Node* child : parent->getChildren()) n += child->getName() == name;
    return n;
}

} // namespace

// Returns an empty string when all holds, or else every complaint in one line, so one call shows
// all that broke together.
std::string checkStick(eng::Node* node) {
    auto* level = dynamic_cast<tg::CStickLevel*>(node);
    if (!level) return "not a stick layer";
    const tg::StickModel& m = level->model();
    std::ostringstream err;

    // Exactly one of each: 0 means a node is gone, 2 means an old one stayed beside its
    // replacement.
    for (const char* name : {"qiang1", "qiang2", "stick", "draw"})
        if (countNamed(level, name) != 1) err << countNamed(level, name) << " nodes named " << name << "; ";
    eng::Node* stick = level->stick();
    eng::Sprite* walker = level->walker();
    // Returns early because the checks below read both nodes. The walker must be the stick's
    // child, since its height is measured from the stick.
    if (!stick || stick->getParent() != level || !walker || walker->getParent() != stick)
        return err.str() + "the walker is not on the stick on the layer; ";

    if (m.stickHeight() > m.heightLimit() + kFrameGrowth + kTolerance)
        err << "stick " << m.stickHeight() << " is past its limit " << m.heightLimit() << "; ";
    if (std::fabs(stick->getContentSize().height - m.stickHeight()) > kTolerance)
        err << "the stick is drawn " << stick->getContentSize().height << " tall, not " << m.stickHeight()
            << "; ";
    if (std::fabs(walker->getPositionY() - (m.walkerHalf() + m.stickHeight())) > kTolerance)
        err << "the walker is off the stick's top; ";
    if (level->score() != tg::StickModel::kPointsPerCrossing * m.crossings())
        err << "score " << level->score() << " for " << m.crossings() << " crossings; ";

    // Idle: the walker stands on the left pillar, which stands in its place.
    if (level->input().idle() && !level->isGameOver()) {
        // Null when the count above found no such node, so each use tests it first.
        eng::Node* left = level->getChildByName("qiang1");
        const eng::Vec2 at = level->walkerPosition();
        if (stick->getRotation() != 0) err << "an idle stick is turned " << stick->getRotation() << "; ";
        // Strict on both sides: a walker exactly on the pillar's edge counts as off it.
        if (left && !(at.x > left->getBoundingBox().getMinX() && at.x < left->getBoundingBox().getMaxX()))
            err << "the walker at x " << at.x << " is not on the left pillar; ";
        if (left && std::fabs(left->getPositionX() - m.left().centre) > kTolerance)
            err << "the left pillar is at " << left->getPositionX() << ", not " << m.left().centre << "; ";
        if (std::fabs(stick->getPositionX() - m.stickX()) > kTolerance)
            err << "the stick is at " << stick->getPositionX() << ", not " << m.stickX() << "; ";
    }
    return err.str();
}

// A stick that brings the walker down on the middle of the right pillar.
std::string suggestStick(eng::Node* node) {
    auto* level = dynamic_cast<tg::CStickLevel*>(node);
    // An empty string means no move: the layer is of another kind, is not in play, or is still
    // busy with the last stick.
    if (!level || !level->isPlaying() || !level->input().idle()) return {};
    const tg::StickModel& m = level->model();
    char move[32];
    // The distance runs from the stick to the right pillar's centre, not to its near edge, which
    // leaves room for error on both sides.
    std::snprintf(move, sizeof move, "stick %.3f",
                  tg::stickHeightFor(m.right().centre - m.stickX(), m.walkerHalf()));
    return move;
}

} // namespace soak
