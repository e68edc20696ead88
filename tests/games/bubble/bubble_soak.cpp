// What must hold in a bubble game at any frame (the soak test's check), and a simple player that aims at
// a free cell beside bubbles of its colour.

#include <cmath>
#include <set>
#include <sstream>

#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "games/bubble/CBubbleLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

namespace {
constexpr float kOnCell = 0.01f; // a resting bubble's position, after the physics step's round trip
}

// Returns an empty string when everything holds. Otherwise the findings are strung together, so
// one bad frame reports all that is wrong with it. Nothing in the game is changed.
std::string checkBubble(eng::Node* node) {
    auto* level = dynamic_cast<tg::CBubbleLevel*>(node);
    if (!level) return "not a bubble layer";
    const tg::BubbleGrid& g = level->grid();
    std::ostringstream err;

    // The bubble table and the grid hold the same cells, one sprite each, resting on its cell.
    std::set<eng::Sprite*> sprites;
    // The order of the checks matters: a cell number that does not exist is never used to ask the
    // grid, and a missing sprite is never read.
    for (const auto& [cell, sprite] : level->bubbleTable()) {
        if (!tg::bubbleCellExists(cell)) {
            err << "a bubble rests in cell " << cell << ", which does not exist; ";
            continue;
        }
        if (!g.occupied(cell)) err << "cell " << cell << " has a sprite but the grid has it free; ";
        if (!sprite || sprite->getParent() != level) {
            err << "cell " << cell << " has no sprite on the layer; ";
            continue;
        }
        if (!sprites.insert(sprite).second) err << "the bubble of cell " << cell << " rests twice; ";
        if (sprite->getTag() != g.colour(cell))
            err << "cell " << cell << " is drawn in colour " << sprite->getTag() << ", not " << g.colour(cell)
                << "; ";
        if (!sprite->getName().empty())
            err << "resting bubble in " << cell << " is named " << sprite->getName() << "; ";
        const eng::Vec2 want = level->cellPosition(cell), at = sprite->getPosition();
        // A bubble with a running action, as while a row pushes in, is between two cells, so only
        // those at rest are measured.
        if (sprite->getNumberOfRunningActions() == 0 &&
            (std::fabs(at.x - want.x) > kOnCell || std::fabs(at.y - want.y) > kOnCell))
            err << "the bubble of cell " << cell << " is drawn at (" << at.x << ", " << at.y
                << "), not on its cell; ";
    }
    // Each cell in the table was compared with the grid above, so equal counts also rule out an
    // occupied cell without a sprite.
    if (static_cast<int>(level->bubbleTable().size()) != g.count())
        err << level->bubbleTable().size() << " sprites for " << g.count() << " occupied cells; ";

    // Right after a burst nothing floats.
    if (level->changesSinceBurst() == 0 && !g.CheckPPDown().empty()) err << "bubbles float after a burst; ";

    const size_t colours = level->colours().active().size();
    if (colours < static_cast<size_t>(tg::bubble::kStartColours) ||
        colours > static_cast<size_t>(tg::bubble::kMaxColours))
        err << colours << " colours in play; ";
    // Colours are numbered from 0, so with six in play 5 is the highest allowed.
    for (int n = 1; n <= tg::bubble::kCellCount; ++n)
        if (g.occupied(n) && g.colour(n) >= static_cast<int>(colours))
            err << "cell " << n << " has no colour in play; ";

    // Every flying shot has its trail, and every trail its shot.
    int flying = 0;
    // Trails are looked up by shot here and shots by trail in the next loop, so neither can be
    // left over. The counts are then compared as well.
    for (eng::Node* child : level->getChildren()) {
        if (child->getName() != "paopao") continue;
        ++flying;
        if (!level->trailTable().count(static_cast<eng::Sprite*>(child)))
            err << "a shot flies without its trail; ";
    }
    for (const auto& [shot, trail] : level->trailTable()) {
        if (shot->getParent() != level || shot->getName() != "paopao") err << "a trail outlives its shot; ";
        if (!trail || trail->getParent() != level) err << "a shot's trail is not on the layer; ";
    }
    if (flying != static_cast<int>(level->trailTable().size()))
        err << flying << " shots fly with " << level->trailTable().size() << " trails; ";

    if (const eng::Node* shooter = level->shooterNode()) {
        if (!shooter->getChildByName("paopao2") || !shooter->getChildByName("next_ball"))
            err << "the shooter lacks its current or next bubble; ";
        if (std::fabs(level->shooterState().aim) > tg::bubble::kMaxAimDegrees)
            err << "the aim is out of range; ";
    } else {
        err << "no shooter; ";
    }
    if (level->rowTimer().countdown > tg::bubble::kRowIntervalSeconds)
        err << "the row countdown is above 48 s; ";
    return err.str();
}

// Aims straight at the free cell that touches most bubbles of the current colour and has a clear line from
// the shooter; shoots up when it sees none.
std::string suggestBubble(eng::Node* node) {
    auto* level = dynamic_cast<tg::CBubbleLevel*>(node);
    if (!level || !level->isPlaying() || level->shooterState().busy || level->isInsertingRow()) return {};
    eng::Node* shooter = level->shooterNode();
    eng::Node* current = shooter ? shooter->getChildByName("paopao2") : nullptr;
    if (!current) return {};
    const tg::BubbleGrid& g = level->grid();
    const int colour = current->getTag();
    const eng::Vec2 s = shooter->getPosition();
    constexpr float kClearance = 36; // two bubble radii

    // Each bubble's centre is projected on the line: t is how far along it lies and q the distance
    // to the side. On a line of 500 straight up, a bubble 30 to the side at half height blocks and
    // one 40 to the side does not. The last 3 percent are left out because bubbles beside the
    // target are meant to be touched.
    auto lineIsClear = [&](eng::Vec2 to, int target) {
        const eng::Vec2 d = to - s;
        const float len = d.length();
        for (int n = 1; n <= tg::bubble::kCellCount; ++n) {
            if (!g.occupied(n) || n == target) continue;
            const eng::Vec2 p = level->cellPosition(n) - s;
            const float t = std::clamp((p.x * d.x + p.y * d.y) / (len * len), 0.0f, 1.0f);
            const eng::Vec2 q = p - d * t;
            if (q.length() < kClearance && t < 0.97f) return false;
        }
        return true;
    };

    // Starting at -1 lets a cell with score 0 be chosen, such as a free one in the top row without
    // a matching neighbour.
    int bestCell = 0, bestScore = -1;
    for (int n = 1; n <= tg::bubble::kCellCount; ++n) {
        if (g.occupied(n)) continue;
        int same = 0, touching = 0;
        for (int m : tg::bubbleNeighbours(n))
            if (g.occupied(m)) ++touching, same += g.colour(m) == colour;
        // A shot can rest without a neighbour only at the ceiling.
        if (!touching && n > tg::bubble::kTopRowLast) continue;
        // A matching neighbour counts ten and the row number adds up to 11, so lower cells win
        // among equals: two matches in row 2 give 22, one in row 9 gives 19.
        const int score = same * 10 + tg::bubbleRowOf(n);
        // The score is compared first, so the walk over all cells for a clear line is made only
        // for a cell that would win.
        if (score <= bestScore || !lineIsClear(level->cellPosition(n), n)) continue;
        bestScore = score;
        bestCell = n;
    }
    // Straight up also remains the answer when bubbleAimTowards gives no angle for the chosen
    // cell.
    float angle = 0;
    if (bestCell) {
        const eng::Vec2 d = level->cellPosition(bestCell) - s;
        const std::optional<float> a = tg::bubbleAimTowards(d.x, d.y);
        if (a) angle = *a;
    }
    return tg::bubbleMoveText({tg::BubbleMove::Kind::Shoot, angle});
}

} // namespace soak
