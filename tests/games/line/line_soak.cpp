// What must hold in a line game at any frame, and a player who draws the longest chain it finds.

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Slider.h"
#include "games/candy/CandyBoardView.h"
#include "games/line/CLineLevel.h"
#include "tests/games/SoakTable.h"
#include "tests/games/candy/CandySoakChecks.h"

namespace soak {

namespace {
using SoakLine = FastBar<tg::CLineLevel, &soakLineScene>;

// Bounds the search: up to eight directions are tried at each step, so the work grows steeply with
// the length.
constexpr int kLongestTried = 6;

// Extends `chain` by depth-first search through cells that can be linked, keeping the longest found.
void grow(const tg::LineModel& m, std::vector<int>& chain, std::vector<int>& best) {
    // Noted at every depth, so a chain that gets stuck early still counts. Only a strictly longer
    // one replaces the best; among equals the first found stays.
    if (chain.size() > best.size()) best = chain;
    if (static_cast<int>(chain.size()) >= kLongestTried) return;
    const int last = chain.back();
    // Rows are eight cells wide, so 8 is one row up or down, and 7 and 9 are the diagonals.
    // Straight steps are tried first.
    for (int d : {+1, -1, +8, -8, +9, -9, +7, -7}) {
        const int next = last + d;
        // canLink comes first, so the kind is asked only of a cell it accepts; from cell 1 the
        // step -8 gives -7. isLinkNeighbour rejects steps that wrap around the side, such as 8 to
        // 9.
        if (!m.canLink(next) || m.kind(next) != m.kind(chain.front()) || !tg::isLinkNeighbour(last, next) ||
            std::find(chain.begin(), chain.end(), next) != chain.end())
            continue;
        chain.push_back(next);
        grow(m, chain, best);
        // Restores the chain for the next direction; the caller gets it back as it was.
        chain.pop_back();
    }
}
} // namespace

eng::Scene* soakLineScene() { return tg::createLevelScene<SoakLine>(); }

// Gathers every broken rule into one text instead of stopping at the first; an empty text means
// that all of them hold.
std::string checkLine(eng::Node* node) {
    auto* level = dynamic_cast<tg::CLineLevel*>(node);
    if (!level) return "not a line layer";
    const tg::LineModel& m = level->model();
    std::ostringstream err;

    // Adds its own findings to err and returns the number of full cells, which is needed for the
    // check at rest below.
    const int full = checkCandySprites(*level, err);

    // The chain: distinct eight-way neighbours of one kind, each holding a candy, segments shown between.
    const std::vector<int>& path = level->path().cells;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!tg::candy::onBoard(path[i]) || !m.hasCandy(path[i])) {
            err << "chain cell " << path[i] << " holds no candy; ";
            continue;
        }
        if (m.kind(path[i]) != m.kind(path[0])) err << "chain cell " << path[i] << " is of another kind; ";
        if (i > 0 && !tg::isLinkNeighbour(path[i - 1], path[i]))
            err << "chain cells " << path[i - 1] << " and " << path[i] << " do not touch; ";
        if (std::count(path.begin(), path.end(), path[i]) > 1)
            err << "chain crosses itself at " << path[i] << "; ";
    }
    int shown = 0;
    for (eng::Sprite* segment : level->segments()) shown += segment->isVisible();
    // The size is made signed before 1 is taken off, since an unsigned 0 - 1 would wrap. Chains of
    // no cell or one cell show no segment.
    if (shown != std::max(0, static_cast<int>(path.size()) - 1))
        err << shown << " segments shown for a chain of " << path.size() << "; ";

    if (level->score() < 0) err << "score " << level->score() << "; ";
    const size_t kinds = m.pictures().inPlay().size();
    if (kinds < 6 || kinds > 8) err << kinds << " pictures in play; ";
    const float bar = level->timeBar()->getPercent();
    if (bar < 0 || bar > 100) err << "bar at " << bar << "; ";

    // Only at rest: while candies fall, cells may be empty and sprites are on their way.
    if (level->settled()) {
        if (full != tg::candy::kCellCount) err << "at rest with " << full << " full cells; ";
        for (int c = 1; c <= tg::candy::kCellCount; ++c)
            if (eng::Sprite* s = level->candySprite(m.cell(c).candy);
                s && (s->getPosition().distance(tg::candy::toVec(tg::candy::cellCentre(c))) > 0.01f ||
                      s->getRotation() != 0))
                err << "the candy of cell " << c << " rests away from it; ";
    }
    return err.str();
}

std::string suggestLine(eng::Node* node) {
    auto* level = dynamic_cast<tg::CLineLevel*>(node);
    // With a chain already under the finger nothing is suggested, so a drawing in progress is not
    // disturbed.
    if (!level || !level->isPlaying() || !level->path().cells.empty()) return {};
    const tg::LineModel& m = level->model();
    std::vector<int> best;
    // Tries each cell as a start, because a chain grows from its last cell only, and stops once a
    // chain has reached the length limit.
    for (int c = 1; c <= tg::candy::kCellCount && static_cast<int>(best.size()) < kLongestTried; ++c) {
        if (!m.canLink(c)) continue;
        std::vector<int> chain{c};
        grow(m, chain, best);
    }
    // A pair would cost points, so it is not worth suggesting.
    if (best.size() < 3) return {};
    std::ostringstream move;
    move << "chain";
    for (int c : best) move << ' ' << c;
    return move.str();
}

} // namespace soak
