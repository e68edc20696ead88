/*
 * Moves the snake over a numbered field and reports each step's outcome for the caller to draw.
 * cells_, state_ and free_ describe the same field and must change together: a cell is in free_
 * exactly while its state is kFree. turn() just sets the direction, step() acts on it, and
 * placeFood() follows each bite.
 */
#include "games/snake/model/SnakeModel.h"

#include <algorithm>
#include <cassert>

namespace tg {

namespace {
// Indexed by direction value, so the order must match the kMove constants.
constexpr const char* kMoveNames[] = {"left", "right", "up", "down"};
} // namespace

int parseSnakeMove(std::string_view text) {
    for (int d = kMoveLeft; d <= kMoveDown; ++d)
        if (text == kMoveNames[d]) return d;
    return kMoveNotStarted;
}

const char* snakeMoveName(int direction) {
    return direction >= kMoveLeft && direction <= kMoveDown ? kMoveNames[direction] : "";
}

SnakeModel::SnakeModel(std::vector<int> body, int direction, bool startLock)
    : cells_(std::move(body)), direction_(direction), startLock_(startLock) {
    for (int cell : cells_) {
        assert(cell >= 1 && cell <= kCellCount && "a body cell is on the field");
        state_[cell] = kSnake;
    }
    free_.reserve(kCellCount);
    for (int cell = 1; cell <= kCellCount; ++cell)
        if (state_[cell] == kFree) free_.push_back(cell);
}

// Refuses a reversal, and left until the first step while startLock_ is set. It compares with the
// last accepted direction, not the last step.
bool SnakeModel::turn(int direction) {
    bool refused = false;
    switch (direction) {
    case kMoveUp: refused = direction_ == kMoveDown; break;
    case kMoveDown: refused = direction_ == kMoveUp; break;
    case kMoveLeft: refused = startLock_ || direction_ == kMoveRight; break;
    case kMoveRight: refused = direction_ == kMoveLeft; break;
    default: refused = true;
    }
    if (!refused) direction_ = direction;
    return !refused;
}

void SnakeModel::removeFree(int cell) {
    auto it = std::find(free_.begin(), free_.end(), cell);
    if (it != free_.end()) free_.erase(it);
}

// Every segment takes its predecessor's old cell; the head takes `into`.
void SnakeModel::shift(int into, Step& step) {
    int carried = into;
    // Cells 5, 4, 3 moving into 6 become 6, 5, 4 and leave 3 in `carried`.
    for (int& cell : cells_) std::swap(cell, carried);
    state_[into] = kSnake;
    lastStepHead_ = into;
    step.tail = carried;
}

SnakeModel::Step SnakeModel::step() {
    Step result;
    if (direction_ == kMoveNotStarted) return result;
    startLock_ = false;
    const int h = head();
    result.from = h;
    bool border = false;
    int delta = 0;
    switch (direction_) {
    case kMoveLeft:
        border = h % kColumns == 1;
        delta = -1;
        break;
    case kMoveRight:
        border = h % kColumns == 0;
        delta = 1;
        break;
    case kMoveUp:
        border = h > kCellCount - kColumns;
        delta = kColumns;
        break;
    default: border = h <= kColumns; delta = -kColumns;
    }
    // Must precede the lookup: from 15, going right would otherwise reach 16 in the next row.
    if (border) {
        result.outcome = Outcome::HitBorder;
        return result;
    }
    const int n = h + delta;
    // The tail still counts as snake here, so entering the cell it is about to leave is HitSelf.
    if (state_[n] == kFree) {
        removeFree(n);
        shift(n, result);
        state_[result.tail] = kFree;
        free_.push_back(result.tail);
        result.outcome = Outcome::Moved;
    } else if (state_[n] == kFood) {
        food_ = kNoCell;
        shift(n, result);
        cells_.push_back(result.tail); // the eaten candy trails the snake
        result.outcome = Outcome::Ate;
    } else {
        result.outcome = Outcome::HitSelf;
    }
    return result;
}

bool SnakeModel::placeFood(int index) {
    // `index` is a place in free_, not a cell; an empty list refuses every index.
    if (index < 0 || index >= static_cast<int>(free_.size())) return false;
    food_ = free_[index];
    state_[food_] = kFood;
    free_.erase(free_.begin() + index);
    return true;
}

} // namespace tg
