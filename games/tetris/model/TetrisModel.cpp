/*
 * Keeps the board as plain cell numbers: landed_ maps a taken cell to its colour and piece_ holds
 * the four falling cells, which stay out of that map until they land, so a piece never blocks
 * itself. One row is 15 cells, so a move is an addition and a free-cell test is a map lookup. A
 * piece goes from spawn through shift, rotate and fall; the rows that fall reports on landing feed
 * fullRows, whose result feeds clearRows and then dropRows. afterSettling then picks the next
 * step, and a raise needs raiseStack before addBottomRow. The caller drives this sequence and
 * passes in the piece types, colours and draws.
 */
#include "games/tetris/model/TetrisModel.h"

#include <algorithm>
#include <cassert>
#include <functional>

namespace tg {

namespace {

struct MoveName {
    std::string_view text;
    TetrisMove move;
};
// Two spellings give Rotate; tetrisMoveName returns only "rotate" for it, so the alias does not
// survive a round trip.
constexpr MoveName kMoveNames[] = {
    {"left", TetrisMove::Left},         {"right", TetrisMove::Right}, {"rotate", TetrisMove::Rotate},
    {"xuan_zhuan", TetrisMove::Rotate}, {"down", TetrisMove::Drop},
};

void assertType(int type) {
    (void)type;
    assert(type >= 0 && type < TetrisModel::kPieceTypes && "a piece type is 0..6");
}

} // namespace

TetrisMove parseTetrisMove(std::string_view text) {
    for (const MoveName& m : kMoveNames)
        if (m.text == text) return m.move;
    return TetrisMove::None;
}

const char* tetrisMoveName(TetrisMove move) {
    switch (move) {
    case TetrisMove::Left: return "left";
    case TetrisMove::Right: return "right";
    case TetrisMove::Rotate: return "rotate";
    case TetrisMove::Drop: return "down";
    case TetrisMove::None: break;
    }
    return "";
}

// The offset is ignored for types without one: type 0 with offset 1 gives 249, 264, 279, 294,
// while type 1 keeps its cells.
std::array<int, 4> TetrisModel::birthCells(int type, int offset) {
    assertType(type);
    std::array<int, 4> cells = kBirthCells[type];
    if (hasOffset(type))
        for (int& n : cells) n += offset;
    return cells;
}

std::array<int, 4> TetrisModel::previewKeys(int type, int offset) {
    assertType(type);
    std::array<int, 4> keys = kPreviewKeys[type];
    if (hasOffset(type))
        for (int& k : keys) k += offset;
    return keys;
}

bool TetrisModel::putLanded(int n, int colour) {
    assert(onWell(n) && "a landed candy is on the well");
    return landed_.emplace(n, colour).second;
}

// The map is sorted by cell, so its last key is the highest candy. Cell 240 is the last of row 16;
// 241, the first of row 17, already counts.
bool TetrisModel::toppedOut() const { return !landed_.empty() && landed_.rbegin()->first > kTopOutCell; }

void TetrisModel::setNext(int type, int colour) {
    assertType(type);
    nextType_ = type;
    nextColour_ = colour;
}

bool TetrisModel::spawn(int type, int colour, int offset) {
    assertType(type);
    assert(piece_.empty() && "one falling piece at a time");
    // The timer and fast drop are reset before the birth test, so this happens even when spawn
    // returns false.
    fallTimer_ = kNormalFallSeconds;
    fastDrop_ = false;
    const std::array<int, 4> cells = birthCells(type, offset);
    for (int n : cells)
        if (isLanded(n)) return false; // the stack reaches the birth rows: the game is over
    piece_.assign(cells.begin(), cells.end());
    type_ = type;
    colour_ = colour;
    orientation_ = 0;
    return true;
}

// The order of `cells` matters, because rotate picks its base and test cells by index. The fall
// timer is left alone.
void TetrisModel::placePiece(int type, int orientation, const std::array<int, 4>& cells, int colour) {
    assertType(type);
    for (int n : cells) {
        (void)n;
        assert(onWell(n) && !isLanded(n) && "a piece stands on free cells of the well");
    }
    piece_.assign(cells.begin(), cells.end());
    type_ = type;
    orientation_ = orientation;
    colour_ = colour;
}

// The upright bar 248, 263, 278, 293 has its base at 278 and turns to 277, 278, 279, 280; the next
// turn, based on 277, gives the first four cells back.
bool TetrisModel::rotate() {
    if (piece_.empty() || type_ == kSquare) return false;
    const RotationRow* step = nullptr;
    for (const RotationRow& r : kRotationTable) {
        if (r.type != type_ || r.from != orientation_) continue;
        // The column tests keep a turn from wrapping round an edge. The check on the new cells
        // cannot see a wrap, since column 15 and column 1 of the next row are neighbouring
        // numbers. If the chosen row is blocked, no other is tried.
        if (r.testCell < 0 || column(piece_[r.testCell]) == r.testColumn) {
            step = &r;
            break;
        }
    }
    if (!step) return false;
    std::array<int, 4> target{};
    for (int k = 0; k < 4; ++k) {
        target[k] = piece_[step->base] + step->offsets[k];
        if (!onWell(target[k]) || isLanded(target[k])) return false;
    }
    piece_.assign(target.begin(), target.end());
    orientation_ = step->to;
    return true;
}

bool TetrisModel::shift(int dx) {
    assert((dx == -1 || dx == 1) && "one column at a time");
    if (piece_.empty()) return false;
    // All four cells are tested before any moves, so a refused shift leaves the piece whole.
    for (int n : piece_) {
        const bool atEdge = dx < 0 ? n % kColumns == 1 : n % kColumns == 0;
        if (atEdge || !onWell(n + dx) || isLanded(n + dx)) return false;
    }
    for (int& n : piece_) n += dx;
    return true;
}

TetrisModel::Fall TetrisModel::fall() {
    Fall result;
    if (piece_.empty()) return result;
    // The bottom-row test comes first, so n - 15 is looked up only when it is a real cell.
    const bool lands = std::any_of(piece_.begin(), piece_.end(),
                                   [&](int n) { return n <= kColumns || isLanded(n - kColumns); });
    if (!lands) {
        for (int& n : piece_) n -= kColumns;
        result.outcome = FallOutcome::Moved;
        return result;
    }
    result.outcome = FallOutcome::Landed;
    for (int n : piece_) {
        landed_.emplace(n, colour_); // the piece only moves onto free cells, so every entry is new
        const int r = row(n);
        if (std::find(result.touchedRows.begin(), result.touchedRows.end(), r) == result.touchedRows.end())
            result.touchedRows.push_back(r);
    }
    piece_.clear();
    return result;
}

std::vector<int> TetrisModel::fullRows(const std::vector<int>& touched) const {
    std::vector<int> full;
    for (int r : touched) {
        bool isFull = true;
        for (int c = 1; c <= kColumns && isFull; ++c) isFull = isLanded(cellAt(c, r));
        if (isFull) full.push_back(r);
    }
    return full;
}

std::vector<int> TetrisModel::clearRows(const std::vector<int>& full) {
    std::vector<int> cleared;
    for (int r : full)
        for (int c = 1; c <= kColumns; ++c) {
            const int n = cellAt(c, r);
            if (landed_.erase(n)) cleared.push_back(n);
        }
    return cleared;
}

std::vector<TetrisModel::CellMove> TetrisModel::dropRows(std::vector<int> full) {
    // Highest first keeps the remaining row numbers valid. With rows 1 and 2 cleared, a candy at
    // 33 goes to 18, then to 3, and is reported once as 33 to 3. Lowest first would bring row 3
    // down to row 2 and then leave it there.
    std::sort(full.begin(), full.end(), std::greater<int>());
    std::map<int, int> originOf; // current cell -> cell before the drop, for the candies moved so far
    std::vector<int> order;      // cells before the drop, in the order the candies first moved
    for (int r : full)
        for (int c = r * kColumns + 1; c <= kLastMovedCell; ++c) {
            auto it = landed_.find(c);
            if (it == landed_.end()) continue;
            const int to = c - kColumns;
            // A cleared row below leaves room; an occupied target would be a broken board.
            assert(!isLanded(to) && "a dropped candy lands on a free cell");
            if (isLanded(to)) continue;
            landed_.emplace(to, it->second);
            landed_.erase(it);
            auto o = originOf.find(c);
            int origin = c;
            if (o != originOf.end()) {
                origin = o->second;
                originOf.erase(o);
            } else {
                order.push_back(c);
            }
            originOf[to] = origin;
        }
    std::map<int, int> finalOf; // cell before -> last cell
    for (auto [to, from] : originOf) finalOf[from] = to;
    std::vector<CellMove> moves;
    moves.reserve(order.size());
    for (int from : order) moves.push_back({from, finalOf[from]});
    return moves;
}

std::vector<TetrisModel::CellMove> TetrisModel::raiseStack() {
    std::vector<CellMove> moves;
    // Going down from the top moves each candy once; going up would meet a candy moved from 3 to
    // 18 again at 18.
    for (int c = kLastMovedCell; c >= 1; --c) {
        auto it = landed_.find(c);
        if (it == landed_.end()) continue;
        const int to = c + kColumns;
        // The raise comes only when nothing stands above row 16, so the row above is always free.
        assert(!isLanded(to) && "a raised candy moves onto a free cell");
        if (isLanded(to)) continue;
        landed_.emplace(to, it->second);
        landed_.erase(it);
        moves.push_back({c, to});
    }
    return moves;
}

// Indices count only the columns still free: two draws with index 2 take columns 3 and then 4.
std::vector<TetrisModel::RowCandy> TetrisModel::addBottomRow(const std::vector<RowDraw>& draws) {
    std::vector<int> columns;
    for (int c = 1; c <= kColumns; ++c) columns.push_back(c);
    std::vector<RowCandy> placed;
    for (const RowDraw& d : draws) {
        assert(d.index >= 0 && d.index < static_cast<int>(columns.size()) && "a draw picks a free column");
        if (d.index < 0 || d.index >= static_cast<int>(columns.size())) continue;
        const int n = cellAt(columns[d.index], 1);
        columns.erase(columns.begin() + d.index);
        if (putLanded(n, d.colour)) placed.push_back({n, d.colour});
    }
    return placed;
}

bool TetrisModel::tickFall(float dt) {
    fallTimer_ -= dt;
    if (fallTimer_ > 0) return false;
    fallTimer_ = fastDrop_ ? kFastFallSeconds : kNormalFallSeconds; // what is left below 0 is dropped
    return true;
}

// Once at or below 0 the timer stops there until afterSettling restarts it.
void TetrisModel::tickRaise(float dt) {
    if (raiseTimer_ > 0) raiseTimer_ -= dt;
}

void TetrisModel::dropFast() {
    fallTimer_ = 0;
    fastDrop_ = true;
}

TetrisModel::Next TetrisModel::afterSettling() {
    // The top-out test must precede the raise, as raiseStack needs row 17 empty.
    if (toppedOut()) return Next::GameOver;
    if (raiseTimer_ > 0) return Next::NewPiece;
    // Restarting here makes the next call return NewPiece instead of a second raise, unless the
    // stack has topped out or the time has run out again.
    raiseTimer_ = kRaiseSeconds;
    return Next::Raise;
}

int TetrisHold::repeat(float dt) {
    // The test precedes the addition, so the call that completes the 0.2 s still returns 0 and the
    // one after it moves.
    if (heldSeconds >= kRepeatAfterSeconds) return left ? -1 : right ? 1 : 0;
    heldSeconds += dt;
    return 0;
}

} // namespace tg
