/*
 * Keeps which candy lies in which cell and refills the board after removals. Callers empty cells
 * with take(); fall() then closes the gaps, applies the moves at once, marks their cells busy and
 * returns them for display. Each busy listing needs its own removeBusy() call.
 */
#include "games/candy/model/CandyBoard.h"

#include <algorithm>
#include <cassert>

namespace tg::candy {

CandyBoard::CandyBoard() : cells_(kCellCount + 1) {
    for (int c = 1; c <= kCellCount; ++c) cells_[c].position = cellCentre(c);
}

const CandyBoard::tagPPInfo& CandyBoard::cell(int cell) const {
    assert(onBoard(cell));
    return cells_[cell];
}

CandyBoard::tagPPInfo& CandyBoard::at(int cell) {
    assert(onBoard(cell));
    return cells_[cell];
}

int CandyBoard::cellOf(int candy) const {
    // Empty cells store 0 too, so without this check id 0 would match the first empty cell.
    if (candy == 0) return kNoCell;
    for (int c = 1; c <= kCellCount; ++c)
        if (cells_[c].candy == candy) return c;
    return kNoCell;
}

int CandyBoard::place(int cell, int kind) {
    tagPPInfo& info = at(cell);
    assert(info.candy == 0);
    info.candy = nextCandy_++;
    info.kind = kind;
    return info.candy;
}

int CandyBoard::take(int cell) {
    tagPPInfo& info = at(cell);
    const int id = info.candy;
    info.candy = 0;
    return id;
}

void CandyBoard::removeBusy(int cell) {
    auto it = std::find(busy_.begin(), busy_.end(), cell);
    if (it != busy_.end()) busy_.erase(it);
}

bool CandyBoard::isBusy(int cell) const { return std::find(busy_.begin(), busy_.end(), cell) != busy_.end(); }

std::vector<CandyBoard::Fall> CandyBoard::fall(const std::function<int()>& spawnKind) {
    std::vector<Fall> falls;
    for (int col = 1; col <= kColumns; ++col)
        for (int to = col; to <= kCellCount; to += kColumns) {
            if (hasCandy(to)) continue;
            // The search climbs one row at a time. In a column of three with the bottom empty and
            // A, B above, A drops to the bottom, B takes A's cell and the top gets a new candy, so
            // the order is kept.
            int from = to + kColumns;
            while (onBoard(from) && !hasCandy(from)) from += kColumns;
            if (onBoard(from)) {
                addBusy(to);
                addBusy(from);
                at(to).candy = at(from).candy;
                at(to).kind = at(from).kind;
                at(from).candy = 0;
                falls.push_back({to, from, at(to).candy, at(to).kind});
            } else {
                const int k = spawnKind();
                addBusy(to);
                falls.push_back({to, kNoCell, place(to, k), k});
            }
        }
    return falls;
}

} // namespace tg::candy
