#pragma once
// The rules of the snake, without nodes: the 15 x 17 field of numbered cells, the snake head first, the
// list of free cells, the food cell, the direction rules and one step.
//
// Cells are numbered 1 to 255 row by row from the bottom left: cell k lies in column (k - 1) % 15 and row
// (k - 1) / 15.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tg {

// Direction of the snake; each value's step is (-1, +1, +15, -15).
enum eMoveDirect { kMoveLeft = 0, kMoveRight = 1, kMoveUp = 2, kMoveDown = 3, kMoveNotStarted = 4 };

// The game's one move is a press of a direction, written "left", "right", "up" or "down" (also the names
// of the buttons). parseSnakeMove gives kMoveNotStarted for anything else.
int parseSnakeMove(std::string_view text);
const char* snakeMoveName(int direction);

class SnakeModel {
public:
    static constexpr int kColumns = 15;
    static constexpr int kRows = 17;
    static constexpr int kCellCount = kColumns * kRows;
    static constexpr int kNoCell = 0;

    static int column(int cell) { return (cell - 1) % kColumns; }
    static int row(int cell) { return (cell - 1) / kColumns; }
    // Head, then the body to its left.
    static std::vector<int> startCells() { return {114, 113, 112}; }

    enum class Outcome { Waiting, Moved, Ate, HitBorder, HitSelf };
    struct Step {
        Outcome outcome = Outcome::Waiting;
        int from = kNoCell; // the head's cell before the step (where a hit bursts)
        int tail = kNoCell; // Moved: the cell the tail left; Ate: the cell of the new last segment
    };

    // `body` head first; its cells leave the free list, which otherwise holds 1..255 in order.
    explicit SnakeModel(std::vector<int> body = startCells(), int direction = kMoveNotStarted,
                        bool startLock = true);

    const std::vector<int>& cells() const { return cells_; }
    int head() const { return cells_.front(); }
    const std::vector<int>& freeCells() const { return free_; }
    bool isFree(int cell) const { return cell >= 1 && cell <= kCellCount && state_[cell] == kFree; }
    int food() const { return food_; }
    int direction() const { return direction_; }
    bool startLocked() const { return startLock_; }
    // Where the last step that moved the head put it (kNoCell before the first).
    int lastStepHead() const { return lastStepHead_; }

    // A press of a direction: false when refused (the reverse of the current one, or left before the
    // first move); otherwise the direction is taken and the caller steps at once.
    bool turn(int direction);
    // One step in the current direction. A move onto the cell the tail is about to leave is a self hit.
    Step step();
    // Puts the food on free cell number `index` of the free list; false when there is none.
    bool placeFood(int index);

private:
    enum : uint8_t { kFree, kSnake, kFood };
    void removeFree(int cell);
    void shift(int into, Step& step);

    std::vector<int> cells_;
    std::vector<int> free_; // insertion order: random picks index into it
    std::array<uint8_t, kCellCount + 1> state_{};
    int food_ = kNoCell;
    int direction_;
    bool startLock_;
    int lastStepHead_ = kNoCell;
};

} // namespace tg
