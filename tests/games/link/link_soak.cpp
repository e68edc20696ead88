// What must hold in a link game at any frame (the soak test's check), and a player that links pairs.

#include <sstream>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "games/link/CLinkLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

namespace {

// The clock of the layer seen last, to tell that it only grows while the game ticks.
struct ClockSeen {
    const eng::Node* layer = nullptr;
    long ticks = 0;
    float elapsed = 0;
};
ClockSeen g_clock;

} // namespace

std::string checkLink(eng::Node* node) {
    auto* level = dynamic_cast<tg::CLinkLevel*>(node);
    if (!level) return "not a link layer";
    using M = tg::LinkModel;
    const M& m = level->model();
    std::ostringstream err;

    int perKind[M::kKindCount] = {};
    int tiles = 0;
    for (int n = 1; n <= M::kCellCount; ++n) {
        const auto it = level->board().find(n);
        if (it == level->board().end()) {
            err << "cell " << n << " is not on the board; ";
            continue;
        }
        const tg::tagPPInfo& info = it->second;
        if (m.hasTile(n) != (info.tile != nullptr)) err << "cell " << n << ": model and sprite disagree; ";
        if (!m.hasTile(n)) continue;
        ++tiles;
        ++perKind[m.kind(n)];
        if (!M::isPlayable(n)) err << "a tile stands on ring cell " << n << "; ";
        if (!info.tile) continue;
        if (info.tile->getParent() != level->clip()) err << "the tile of cell " << n << " is off the board; ";
        const bool settled = info.tile->getNumberOfRunningActions() == 0;
        if (settled && info.tile->getPosition() != eng::Vec2(info.x, info.y))
            err << "the tile of cell " << n << " rests away from its centre; ";
    }
    for (int k = 0; k < M::kKindCount; ++k)
        if (perKind[k] % 2) err << "kind " << k << " has " << perKind[k] << " tiles; ";
    if (tiles != m.tileCount()) err << "tile count " << m.tileCount() << " but " << tiles << " tiles; ";
    if (tiles == 0 && !level->isGameOver()) err << "an empty board while the game goes on; ";
    if (tiles > 0 && level->boardChecked() && !m.firstLinkablePair()) err << "no pair links; ";
    const int sel = level->input().selected;
    if (sel != M::kNoCell && !m.hasTile(sel)) err << "the selection " << sel << " holds no tile; ";

    // A layer of a new game may take the address of the old one; its clock starts again.
    if (g_clock.layer == level && level->gameTicks() >= g_clock.ticks) {
        if (level->elapsed() < g_clock.elapsed) err << "the clock went back; ";
        if (level->gameTicks() == g_clock.ticks && level->elapsed() != g_clock.elapsed)
            err << "the clock ran while the game stood still; ";
    }
    g_clock = {level, level->gameTicks(), level->elapsed()};
    return err.str();
}

// Taps the first pair that links: its first tile, then its second.
std::string suggestLink(eng::Node* node) {
    auto* level = dynamic_cast<tg::CLinkLevel*>(node);
    if (!level || !level->isPlaying()) return {};
    const tg::LinkModel& m = level->model();
    const int sel = level->input().selected;
    if (sel != tg::LinkModel::kNoCell && m.hasTile(sel))
        for (int n : tg::LinkModel::playableCells())
            if (n != sel && m.hasTile(n) && m.kind(n) == m.kind(sel) && m.canLink(sel, n))
                return tg::linkMoveText(n);
    const auto pair = m.firstLinkablePair();
    return pair ? tg::linkMoveText(pair->first) : std::string();
}

} // namespace soak
