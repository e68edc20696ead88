#pragma once
// The rules of the line game without nodes, on the shared candy board: the chain drawn through eight-way
// neighbours of one kind, its points, and the spawns of the fall. Random choices come in through a Draw.

#include <optional>
#include <string_view>
#include <vector>

#include "games/candy/model/CandyBoard.h"

namespace tg {

// Points of a chain of n candies when the finger lifts: 5 + 6 + ... + (n + 4), a penalty of 11 for two,
// nothing for one.
constexpr int chainPoints(int n) { return n == 2 ? -11 : n < 2 ? 0 : 5 * n + n * (n - 1) / 2; }

// Two cells touch in one of the eight directions: their centres lie at most 96.5 apart on both axes and
// at least 16 on one.
bool isLinkNeighbour(int a, int b);

// The segment between the last two cells of a chain, by d = newer - older: the midpoint is the newer
// cell's centre plus (dx, dy) half pitches, the picture (vertical at rotation 0) turned by `rotation`.
struct SegmentPlace {
    int d;
    int dx, dy;
    float rotation; // degrees, clockwise
};
// clang-format off
inline constexpr SegmentPlace kSegmentPlaces[] = {
    {+1, -1,  0,  90},  // right
    {-1, +1,  0,  90},  // left
    {+8,  0, -1,   0},  // up
    {-8,  0, +1,   0},  // down
    {+9, -1, -1,  45},  // up-right
    {-9, +1, +1,  45},  // down-left
    {+7, +1, -1, -45},  // up-left
    {-7, -1, +1, -45},  // down-right
};
// clang-format on
// Where the segment from `older` to `newer` lies, or nullopt when they do not touch.
std::optional<SegmentPlace> segmentPlace(int older, int newer);

class LineModel : public candy::CandyBoard {
public:
    static constexpr float kEnterReach = 20; // a moving finger enters a cell this close to its centre

    // The board's falling pass with this game's spawns (after the growth check, any kind in play).
    std::vector<Fall> fall(int score, const Draw& draw);

    // A touch can start a chain here: on the board, not busy, holding a candy.
    bool canLink(int cell) const { return isFree(cell); }
    // A moving finger at `boardPoint` enters `cell`: it can be linked and the point is within reach.
    bool canEnter(int cell, candy::Point boardPoint) const;
};

// The chain being drawn, in drawing order.
struct LinePath {
    std::vector<int> cells;

    enum class Outcome { Nothing, Added, Undone };
    struct Result {
        Outcome outcome = Outcome::Nothing;
        int cell = candy::kNoCell; // added or dropped
    };
    // The finger entered `cell` (one it can enter): starts the chain, links a neighbour of the chain's
    // kind, or, on the second-to-last cell, undoes the last link. A chain never crosses itself.
    Result enter(int cell, const LineModel& model);
    bool contains(int cell) const;
};

// Moves as text: "chain C1 C2 ... Cn" draws a chain through those cells (a touch down on C1, moves to the
// centres of the others, up on Cn). Nullopt for anything else.
std::optional<std::vector<int>> parseLineMove(std::string_view text);

} // namespace tg
