/*
 * Finds what a candy board should clear, spawn or offer as a move, and turns touches and text into
 * swaps. The searches read the board and return cells, leaving removal to the caller. A swap's two
 * cells must be exchanged before its lines or colour bomb are looked up, since both lookups read
 * the kinds where they now lie. A pending swap holds back the fall, so each added pair has to be
 * removed before candies drop.
 */
#include "games/match/model/MatchModel.h"

#include <algorithm>

namespace tg {

using candy::cellAt;
using candy::column;
using candy::kCellCount;
using candy::kColumns;
using candy::kNoCell;
using candy::onBoard;
using candy::row;

namespace {
bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
void appendOnce(std::vector<int>& list, int value) {
    if (!contains(list, value)) list.push_back(value);
}
} // namespace

bool patternHolds(const MovePattern& p, int cell, const std::function<int(int)>& kindAt) {
    const int r = row(cell), c = column(cell);
    // The range test comes first because it keeps both lookups on the board: the first pattern
    // looks three columns to the right, so it stops at column 5, as 5 + 3 is the last column.
    if (r < p.rowMin || r > p.rowMax || c < p.colMin || c > p.colMax) return false;
    const int k = kindAt(cell);
    return kindAt(cellAt(r + p.r1, c + p.c1)) == k && kindAt(cellAt(r + p.r2, c + p.c2)) == k;
}

bool isSideNeighbour(int s, int g) {
    return (column(s) != 1 && g == s - 1) || (s <= kCellCount - kColumns && g == s + kColumns) ||
           (column(s) != kColumns && g == s + 1) || (s > kColumns && g == s - kColumns);
}

void MatchModel::setKind(int cell, int kind) { at(cell).kind = kind; }

void MatchModel::exchange(int a, int b) {
    std::swap(at(a).candy, at(b).candy);
    std::swap(at(a).kind, at(b).kind);
}

void MatchModel::CheckSameCabdy(std::vector<int>* out, int start) const {
    std::vector<int> line;
    // Steps from `start` while the next cell (allowed by `canStep`) holds a candy of the same kind.
    auto scan = [&](int step, auto canStep) {
        // Comparing each cell with the one before it still ties the whole run to the start's kind.
        // The start itself is not pushed, and an empty cell ends the run.
        for (int cur = start; canStep(cur) && onBoard(cur + step) && hasCandy(cur) && hasCandy(cur + step) &&
                              kind(cur + step) == kind(cur);
             cur += step)
            line.push_back(cur + step);
    };
    auto flush = [&] {
        // Two others plus the start make three. Flushing once per axis keeps one match to the left
        // and one above from passing as a line.
        if (line.size() >= 2) out->insert(out->end(), line.begin(), line.end());
        line.clear();
    };
    scan(-1, [](int c) { return column(c) != 1; });
    scan(+1, [](int c) { return column(c) != kColumns; });
    flush();
    scan(+kColumns, [](int) { return true; });
    scan(-kColumns, [](int) { return true; });
    flush();
}

std::vector<int> MatchModel::linesOnBoard() const {
    std::vector<int> all;
    for (int c = 1; c <= kCellCount; ++c) {
        if (!hasCandy(c)) continue;
        std::vector<int> line;
        CheckSameCabdy(&line, c);
        if (line.size() < 2) continue;
        // Every cell of a line finds that line again: with 1, 2 and 3 alike, cell 1 adds 2, 3, 1
        // and the later two add nothing.
        for (int other : line) appendOnce(all, other);
        appendOnce(all, c);
    }
    return all;
}

std::vector<int> MatchModel::bombCells() const {
    std::vector<int> list;
    for (int b = 1; b <= kColumns; ++b) {
        if (!hasCandy(b) || kind(b) != kBombKind) continue;
        // The bomb's own cell lies in both row and column but is listed once, so one bomb gives 8
        // + 9 = 17 cells, empty ones included.
        for (int c = 1; c <= kColumns; ++c) appendOnce(list, c);
        for (int c = b; c <= kCellCount; c += kColumns) appendOnce(list, c);
    }
    return list;
}

std::vector<int> MatchModel::colourBombCells(int a, int b) const {
    int bomb = kNoCell, other = kNoCell;
    if (kind(a) == kColourBombKind) {
        bomb = a;
        other = b;
    } else if (kind(b) == kColourBombKind) {
        bomb = b;
        other = a;
    } else {
        return {};
    }
    // With two colour bombs, `a` counts as the bomb and the kind sought is the colour bomb's own,
    // so every colour bomb on the board is listed.
    std::vector<int> list{bomb};
    const int k = kind(other);
    for (int c = 1; c <= kCellCount; ++c)
        if (c != bomb && hasCandy(c) && kind(c) == k) list.push_back(c);
    return list;
}

bool MatchModel::hasColourBomb() const {
    for (int c = 1; c <= kCellCount; ++c)
        if (hasCandy(c) && kind(c) == kColourBombKind) return true;
    return false;
}

std::optional<std::pair<int, int>> MatchModel::findMove() const {
    const std::function<int(int)> kindAt = [this](int c) { return kind(c); };
    for (int c = 1; c <= kCellCount; ++c) {
        if (!hasCandy(c)) continue;
        for (const MovePattern& p : kMovePatterns)
            if (patternHolds(p, c, kindAt))
                return std::make_pair(c, cellAt(row(c) + p.dRow, column(c) + p.dCol));
    }
    return std::nullopt;
}

int MatchModel::rescue(const Draw& draw) {
    int cell = draw(1, kCellCount);
    if (!onBoard(cell) || !hasCandy(cell)) {
        std::vector<int> full;
        for (int c = 1; c <= kCellCount; ++c)
            if (hasCandy(c)) full.push_back(c);
        if (full.empty()) return kNoCell;
        cell = full[draw(0, static_cast<int>(full.size()) - 1)];
    }
    setKind(cell, kColourBombKind);
    return cell;
}

int MatchModel::spawnKind(int score, const Draw& draw) {
    // The growth must exceed 999: from 0, a score of 999 gives no special and 1000 does. The mark
    // then moves to the current score, so a jump to 3000 brings one special, not three.
    if (score - lastSpecialScore_ > kSpecialEveryPoints) {
        lastSpecialScore_ = score;
        return draw(0, 1) == 0 ? kColourBombKind : kBombKind;
    }
    return pictures().spawnKind(score, draw);
}

std::vector<MatchModel::Fall> MatchModel::fall(int score, const Draw& draw) {
    if (!swaps_.empty()) return {};
    return CandyBoard::fall([&] { return spawnKind(score, draw); });
}

void MatchModel::addSwap(int g, int s) {
    swaps_.push_back(g);
    swaps_.push_back(s);
}

void MatchModel::removeSwap(int g, int s) {
    // Stepping by two keeps the pairs aligned, so the end of one pair and the start of the next
    // can't match. The order must be as added.
    for (size_t i = 0; i + 1 < swaps_.size(); i += 2)
        if (swaps_[i] == g && swaps_[i + 1] == s) {
            swaps_.erase(swaps_.begin() + static_cast<long>(i), swaps_.begin() + static_cast<long>(i) + 2);
            return;
        }
}

void MatchSelection::began(int cell, const MatchModel& model) { pressed = model.canPick(cell) ? cell : -1; }

MatchSelection::Result MatchSelection::ended(int g, const MatchModel& model) {
    if (!model.canPick(g)) return {};
    if (pressed != -1 && pressed != g) selected = pressed; // dragged from one candy onto another
    if (selected == -1 || !isSideNeighbour(selected, g)) {
        // A tap on the marked candy gets here too, since no cell is its own neighbour, and the
        // mark stays. After a drag to a distant cell the mark moves there.
        if (selected == g) return {};
        selected = g;
        return {Outcome::Select, g, -1};
    }
    if (!model.canPick(selected)) return {}; // gone, or falling: nothing to swap with
    const int s = selected;
    selected = -1;
    return {Outcome::Swap, g, s};
}

std::optional<MatchMove> parseMatchMove(std::string_view text) {
    if (auto cells = candy::parseCellMove(text, "tap"); cells && cells->size() == 1)
        return MatchMove{MatchMove::Kind::Tap, (*cells)[0], kNoCell};
    if (auto cells = candy::parseCellMove(text, "swap"); cells && cells->size() == 2)
        return MatchMove{MatchMove::Kind::Swap, (*cells)[0], (*cells)[1]};
    return std::nullopt;
}

} // namespace tg
