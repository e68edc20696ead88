// The snake's rules without nodes: start, borders, turns, eating, self hits and the full field.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "games/snake/model/SnakeModel.h"
#include "tests/support/ParamName.h"

namespace {

using tg::SnakeModel;
using Outcome = SnakeModel::Outcome;

// Rows `top` down to `bottom` of the field: H head, o body, F food, . free.
std::string picture(const SnakeModel& m, int top, int bottom) {
    std::string out;
    for (int r = top; r >= bottom; --r) {
        for (int c = 0; c < SnakeModel::kColumns; ++c) {
            const int cell = SnakeModel::kColumns * r + c + 1;
            const auto& cells = m.cells();
            char ch = '.';
            // The head is also an entry of cells(), so it has to be tested before the body or it
            // would be drawn as 'o'.
            if (cell == m.head())
                ch = 'H';
            else if (std::find(cells.begin(), cells.end(), cell) != cells.end())
                ch = 'o';
            else if (cell == m.food())
                ch = 'F';
            out += ch;
        }
        out += '\n';
    }
    return out;
}

// placeFood expects a position in the free list and not a cell number, so the cell is looked up
// first. A failed ASSERT leaves only this helper; the calling test goes on.
void putFoodOn(SnakeModel& m, int cell) {
    const auto& f = m.freeCells();
    auto it = std::find(f.begin(), f.end(), cell);
    ASSERT_NE(it, f.end());
    ASSERT_TRUE(m.placeFood(static_cast<int>(it - f.begin())));
}

// Every cell is snake, free or food, exactly once.
void expectPartition(const SnakeModel& m) {
    std::vector<int> all = m.cells();
    all.insert(all.end(), m.freeCells().begin(), m.freeCells().end());
    // Food is taken out of the free list when it is placed, so it has to be added separately.
    // Without this line a field with food would come out one cell short.
    if (m.food() != SnakeModel::kNoCell) all.push_back(m.food());
    std::sort(all.begin(), all.end());
    std::vector<int> want(SnakeModel::kCellCount);
    std::iota(want.begin(), want.end(), 1);
    EXPECT_EQ(all, want);
}

TEST(SnakeModel, StartsInRowSevenFacingRightAndRefusesLeftUntilTheFirstMove) {
    SnakeModel m;
    EXPECT_EQ(m.cells(), (std::vector<int>{114, 113, 112}));
    EXPECT_EQ(picture(m, 7, 7), "......ooH......\n");
    // Waiting is no failed move: the snake stays where it is until a turn has been accepted.
    EXPECT_EQ(m.step().outcome, Outcome::Waiting) << "no direction yet";
    // Left is refused although no direction is set yet, because the body lies to the left of the
    // head: from 114 the first step would run into 113.
    EXPECT_FALSE(m.turn(tg::kMoveLeft));
    EXPECT_EQ(m.direction(), tg::kMoveNotStarted);
    ASSERT_TRUE(m.turn(tg::kMoveRight));
    auto s = m.step();
    EXPECT_EQ(s.outcome, Outcome::Moved);
    // The step reports the cell the tail left, here 112, which is no longer in cells() afterwards.
    EXPECT_EQ(s.tail, 112);
    EXPECT_EQ(m.cells(), (std::vector<int>{115, 114, 113}));
    EXPECT_EQ(m.freeCells().back(), 112) << "the cell the tail left goes to the end of the free list";
    EXPECT_FALSE(m.startLocked());
    expectPartition(m);
}

struct TurnCase {
    int current, pressed;
    bool accepted;
};

class SnakeTurns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SnakeTurns, OnlyTheReverseIsRefused) {
    const TurnCase c = GetParam();
    SnakeModel m({114, 113, 112}, c.current, false);
    EXPECT_EQ(m.turn(c.pressed), c.accepted);
    // An accepted turn shows in direction() at once, without waiting for a step; a refused one
    // leaves the old direction in place.
    EXPECT_EQ(m.direction(), c.accepted ? c.pressed : c.current);
}

using namespace tg;
// The extra parentheses around the name function keep the commas of its array from being read as
// separators between macro arguments.
INSTANTIATE_TEST_SUITE_P(
    All, SnakeTurns,
    ::testing::Values(TurnCase{kMoveRight, kMoveLeft, false}, TurnCase{kMoveLeft, kMoveRight, false},
                      TurnCase{kMoveUp, kMoveDown, false}, TurnCase{kMoveDown, kMoveUp, false},
                      TurnCase{kMoveRight, kMoveRight, true}, TurnCase{kMoveRight, kMoveUp, true},
                      TurnCase{kMoveRight, kMoveDown, true}, TurnCase{kMoveUp, kMoveLeft, true},
                      TurnCase{kMoveUp, kMoveRight, true}, TurnCase{kMoveDown, kMoveLeft, true},
                      TurnCase{kMoveLeft, kMoveUp, true}, TurnCase{kMoveLeft, kMoveDown, true}),
    ([](const auto& info) {
        // The direction constants serve as indexes here, so the order of the names must follow
        // their values.
        const char* names[] = {"left", "right", "up", "down", "none"};
        return std::string(names[info.param.current]) + "_then_" + names[info.param.pressed];
    }));

TEST(SnakeModel, UpThenLeftTurnsAroundWithinOneInterval) {
    SnakeModel m({114, 113, 112}, kMoveRight, false);
    ASSERT_FALSE(m.turn(kMoveLeft));
    ASSERT_TRUE(m.turn(kMoveUp));
    // This step makes the turn possible: the head goes from 114 up to 129, so left then leads to
    // 128, above the old body, instead of into 113.
    m.step();
    ASSERT_TRUE(m.turn(kMoveLeft)) << "left is no reversal once the snake goes up";
    EXPECT_EQ(m.step().outcome, Outcome::Moved);
    EXPECT_EQ(picture(m, 8, 7), ".......Ho......\n........o......\n");
}

// The cells of one edge are firstCell, firstCell + stride and so on, count of them: the left edge
// runs 1, 16, ... 241, the top edge 241 to 255.
struct BorderCase {
    const char* side;
    int direction;
    int firstCell, stride, count;
};

class SnakeBorders : public ::testing::TestWithParam<BorderCase> {};

TEST_P(SnakeBorders, EveryEdgeCellHitsAndTheCellInsideStepsOntoTheEdge) {
    const BorderCase c = GetParam();
    // Indexed by the direction of travel, each entry points the opposite way: for a snake going
    // left the inside is one cell to the right, for one going up it is a row of 15 cells below.
    const int inward[] = {1, -1, -15, 15}; // towards the inside, by direction
    for (int k = 0; k < c.count; ++k) {
        const int edge = c.firstCell + k * c.stride;
        // A snake of one cell has no body to run into, so the border alone decides the outcome.
        SnakeModel hit({edge}, c.direction, false);
        auto s = hit.step();
        EXPECT_EQ(s.outcome, Outcome::HitBorder) << c.side << " cell " << edge;
        EXPECT_EQ(s.from, edge);
        EXPECT_EQ(hit.head(), edge) << "a hit leaves the snake where it was";

        const int inside = edge + inward[c.direction];
        // The second snake starts one cell further in and ends on the edge itself: from cell 2
        // going left it reaches 1. Together with the hit this shows that the edge cells are part
        // of the field.
        SnakeModel ok({inside}, c.direction, false);
        EXPECT_EQ(ok.step().outcome, Outcome::Moved) << c.side << " cell " << inside;
        EXPECT_EQ(ok.head(), edge);
    }
}

INSTANTIATE_TEST_SUITE_P(All, SnakeBorders,
                         ::testing::Values(BorderCase{"left", kMoveLeft, 1, 15, 17},
                                           BorderCase{"right", kMoveRight, 15, 15, 17},
                                           BorderCase{"top", kMoveUp, 241, 1, 15},
                                           BorderCase{"bottom", kMoveDown, 1, 1, 15}),
                         [](const auto& info) { return std::string(info.param.side); });

TEST(SnakeModel, TheEatenCandyBecomesTheLastSegment) {
    SnakeModel m({114, 113, 112}, kMoveRight, false);
    putFoodOn(m, 115);
    EXPECT_EQ(picture(m, 7, 7), "......ooHF.....\n");
    auto s = m.step();
    EXPECT_EQ(s.outcome, Outcome::Ate);
    EXPECT_EQ(s.tail, 112) << "the new last segment sits where the tail was";
    EXPECT_EQ(picture(m, 7, 7), "......oooH.....\n");
    // Growth keeps the old tail: the head is added at the front and 112 stays, so four cells are
    // left where a plain move would leave three.
    EXPECT_EQ(m.cells(), (std::vector<int>{115, 114, 113, 112}));
    EXPECT_EQ(m.food(), SnakeModel::kNoCell);
    // Placing the food took 115 from the 252 free cells. Eating it frees nothing, because the tail
    // does not move, so 251 remain.
    EXPECT_EQ(m.freeCells().size(), 251u);
    expectPartition(m);
}

TEST(SnakeModel, TheCellTheTailIsAboutToLeaveIsNoWayOut) {
    // A square of four: going down from the head meets the tail.
    SnakeModel m({114, 113, 98, 99}, kMoveRight, false);
    EXPECT_EQ(picture(m, 7, 6), ".......oH......\n.......oo......\n");
    ASSERT_TRUE(m.turn(kMoveDown));
    auto s = m.step();
    EXPECT_EQ(s.outcome, Outcome::HitSelf);
    EXPECT_EQ(s.from, 114);
    EXPECT_EQ(m.cells(), (std::vector<int>{114, 113, 98, 99}));
}

TEST(SnakeModel, TheLastCandyFillsTheFieldAndLeavesNoFreeCell) {
    // A serpentine through every row, ending one short of cell 255.
    std::vector<int> path;
    for (int r = 0; r < SnakeModel::kRows; ++r)
        for (int c = 0; c < SnakeModel::kColumns; ++c)
            path.push_back(SnakeModel::kColumns * r + (r % 2 ? SnakeModel::kColumns - 1 - c : c) + 1);
    ASSERT_EQ(path.back(), 255);
    // The path is reversed because the head comes first, and the + 1 leaves out cell 255. The head
    // is then 254, with the single free cell to its right.
    std::vector<int> body(path.rbegin() + 1, path.rend());
    SnakeModel m(body, kMoveRight, false);
    ASSERT_EQ(m.freeCells(), std::vector<int>{255});
    ASSERT_TRUE(m.placeFood(0));
    EXPECT_TRUE(m.freeCells().empty());
    EXPECT_EQ(m.step().outcome, Outcome::Ate);
    EXPECT_EQ(m.cells().size(), 255u);
    // The free list is empty, so even index 0 is out of range and no food is placed.
    EXPECT_FALSE(m.placeFood(0)) << "nowhere left for a candy";
    expectPartition(m);
}

TEST(SnakeModel, FoodGoesToTheChosenFreeCellCountedInListOrder) {
    SnakeModel m;
    // The index counts from 0, so with 255 - 3 = 252 free cells the last valid one is 251.
    EXPECT_FALSE(m.placeFood(252)) << "only 252 free cells";
    ASSERT_TRUE(m.placeFood(111)); // cells 1..111 come first, then 115: the snake's cells are skipped
    EXPECT_EQ(m.food(), 115);
    EXPECT_FALSE(m.isFree(115));
    expectPartition(m);
}

} // namespace
