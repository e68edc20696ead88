// What must hold in a match game at any frame, and a player who swaps where a line comes of it.

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Slider.h"
#include "games/candy/CandyBoardView.h"
#include "games/match/CMatchLevel.h"
#include "tests/games/SoakTable.h"
#include "tests/games/candy/CandySoakChecks.h"

namespace soak {

namespace {
using SoakMatch = FastBar<tg::CMatchLevel, &soakMatchScene>;
} // namespace

eng::Scene* soakMatchScene() { return tg::createLevelScene<SoakMatch>(); }

std::string checkMatch(eng::Node* node) {
    auto* level = dynamic_cast<tg::CMatchLevel*>(node);
    if (!level) return "not a match layer";
    const tg::MatchModel& m = level->model();
    std::ostringstream err;

    const int full = checkCandySprites(*level, err);

    const size_t kinds = m.pictures().inPlay().size();
    if (kinds < 6 || kinds > 8) err << kinds << " pictures in play; ";
    const float bar = level->timeBar()->getPercent();
    if (bar < 0 || bar > 100) err << "bar at " << bar << "; ";

    // At rest: every cell full, every candy on its cell, no line and no bomb left in the bottom row.
    if (level->settled()) {
        if (full != tg::candy::kCellCount) err << "at rest with " << full << " full cells; ";
        for (int c = 1; c <= tg::candy::kCellCount; ++c)
            if (eng::Sprite* s = level->candySprite(m.cell(c).candy);
                s && s->getPosition().distance(tg::candy::toVec(tg::candy::cellCentre(c))) > 0.01f)
                err << "the candy of cell " << c << " rests at " << s->getPosition().x << ","
                    << s->getPosition().y << " scale " << s->getScale() << "; ";
        if (!m.linesOnBoard().empty()) err << "a line stands on the board at rest; ";
        if (!m.bombCells().empty()) err << "a bomb rests in the bottom row; ";
    }
    return err.str();
}

// Swaps the first pair that makes a line (or a colour bomb with its neighbour) when both can be taken.
std::string suggestMatch(eng::Node* node) {
    auto* level = dynamic_cast<tg::CMatchLevel*>(node);
    if (!level || !level->isPlaying()) return {};
    const tg::MatchModel& m = level->model();
    for (int c = 1; c <= tg::candy::kCellCount; ++c)
        if (m.canPick(c) && m.kind(c) == tg::kColourBombKind)
            for (int n : {c + 1, c - 1, c + 8, c - 8})
                if (tg::candy::onBoard(n) && tg::isSideNeighbour(c, n) && m.canPick(n))
                    return "swap " + std::to_string(n) + " " + std::to_string(c);
    if (auto move = m.findMove(); move && m.canPick(move->first) && m.canPick(move->second))
        return "swap " + std::to_string(move->second) + " " + std::to_string(move->first);
    return {};
}

} // namespace soak
