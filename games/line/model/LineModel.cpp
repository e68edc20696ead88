/*
 * Decides whether a finger enters a cell, whether that cell links, undoes or is ignored, and where
 * the joining segment lies. LinePath::enter does not test reach or whether a cell is free, so
 * canEnter must accept the cell first.
 */
#include "games/line/model/LineModel.h"

#include <algorithm>
#include <cmath>

namespace tg {

using candy::cellCentre;
using candy::onBoard;

namespace {
constexpr float kMinStep = 16, kMaxStep = 96.5f;
}

bool isLinkNeighbour(int a, int b) {
    const candy::Point pa = cellCentre(a), pb = cellCentre(b);
    const float dx = std::fabs(pa.x - pb.x), dy = std::fabs(pa.y - pb.y);
    return (kMinStep <= dx && dx <= kMaxStep && dy <= kMaxStep) ||
           (kMinStep <= dy && dy <= kMaxStep && dx <= kMaxStep);
}

std::optional<SegmentPlace> segmentPlace(int older, int newer) {
    // The number difference alone is not enough: cells 8 and 9 differ by 1 but lie at opposite
    // ends of two rows, so the distance is tested before the table.
    if (!onBoard(older) || !onBoard(newer) || !isLinkNeighbour(older, newer)) return std::nullopt;
    for (const SegmentPlace& p : kSegmentPlaces)
        if (p.d == newer - older) return p;
    return std::nullopt;
}

std::vector<LineModel::Fall> LineModel::fall(int score, const Draw& draw) {
    return CandyBoard::fall([&] { return pictures().spawnKind(score, draw); });
}

bool LineModel::canEnter(int cell, candy::Point p) const {
    if (!canLink(cell)) return false;
    const candy::Point c = cellCentre(cell);
    return std::fabs(p.x - c.x) <= kEnterReach && std::fabs(p.y - c.y) <= kEnterReach;
}

bool LinePath::contains(int cell) const { return std::find(cells.begin(), cells.end(), cell) != cells.end(); }

LinePath::Result LinePath::enter(int cell, const LineModel& model) {
    if (cells.empty()) {
        cells.push_back(cell);
        return {Outcome::Added, cell};
    }
    if (model.kind(cell) != model.kind(cells.front())) return {};
    if (contains(cell)) {
        // With the chain 1, 2, 3, going back to 2 drops 3, while entering 1 or 3 changes nothing.
        if (cells.size() < 2 || cells[cells.size() - 2] != cell) return {};
        const int dropped = cells.back();
        cells.pop_back();
        return {Outcome::Undone, dropped};
    }
    if (!isLinkNeighbour(cells.back(), cell)) return {};
    cells.push_back(cell);
    return {Outcome::Added, cell};
}

std::optional<std::vector<int>> parseLineMove(std::string_view text) {
    auto cells = candy::parseCellMove(text, "chain");
    // An empty list is refused so that the caller can read the first cell unchecked.
    if (!cells || cells->empty()) return std::nullopt;
    return cells;
}

} // namespace tg
