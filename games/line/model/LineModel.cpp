/*
 * Works out which cells a chain may link, refills the columns after candies are taken, and grows
 * or shortens the chain under the finger. Cells that fall() moves or fills go on the busy list,
 * and canLink, and through it canEnter, refuses them until removeBusy takes them off.
 * LinePath::enter reads kinds from the model without changing it, and relies on its caller to have
 * asked canEnter first.
 */
#include "games/line/model/LineModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tg {

using candy::cellCentre;
using candy::kCellCount;
using candy::kColumns;
using candy::kNoCell;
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
    // The difference alone is ambiguous at the edges: cells 8 and 9 differ by 1 but lie at
    // opposite ends of two rows, so the centres are compared first.
    if (!onBoard(older) || !onBoard(newer) || !isLinkNeighbour(older, newer)) return std::nullopt;
    for (const SegmentPlace& p : kSegmentPlaces)
        if (p.d == newer - older) return p;
    return std::nullopt;
}

int LineModel::spawnKind(int score, const Draw& draw) {
    pictures_.growthCheck(score, draw);
    return draw(0, static_cast<int>(pictures_.inPlay().size()) - 1);
}

std::vector<LineModel::Fall> LineModel::fall(int score, const Draw& draw) {
    std::vector<Fall> falls;
    for (int col = 1; col <= kColumns; ++col)
        for (int to = col; to <= kCellCount; to += kColumns) {
            if (hasCandy(to)) continue;
            int from = to + kColumns;
            while (onBoard(from) && !hasCandy(from)) from += kColumns;
            if (onBoard(from)) {
                // A cell can be listed twice: with cell 1 empty and candies in 9 and 17, cell 9
                // first gives its candy to 1 and then takes the one from 17. removeBusy drops one
                // entry at a time, so the cell stays busy until both are gone.
                busy_.push_back(to);
                busy_.push_back(from);
                at(to).candy = at(from).candy;
                at(to).kind = at(from).kind;
                at(from).candy = 0;
                falls.push_back({to, from, at(to).candy, at(to).kind});
            } else {
                const int k = spawnKind(score, draw);
                busy_.push_back(to);
                falls.push_back({to, kNoCell, place(to, k), k});
            }
        }
    return falls;
}

void LineModel::removeBusy(int cell) {
    auto it = std::find(busy_.begin(), busy_.end(), cell);
    if (it != busy_.end()) busy_.erase(it);
}

bool LineModel::isBusy(int cell) const { return std::find(busy_.begin(), busy_.end(), cell) != busy_.end(); }

bool LineModel::canLink(int cell) const { return onBoard(cell) && !isBusy(cell) && hasCandy(cell); }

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
        // Stepping back one cell undoes the last link; any other cell already in the chain changes
        // nothing. The cell reported is the one dropped, not the one entered.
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
    if (!cells || cells->empty()) return std::nullopt;
    return cells;
}

} // namespace tg
