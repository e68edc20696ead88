// The shared candy board: cell geometry, the checkerboard, touch to cell, move text and the pictures.

#include <gtest/gtest.h>

#include <string>

#include "games/candy/model/CandyGrid.h"
#include "games/candy/model/CandyPictures.h"
#include "tests/models/candy/ScriptedDraws.h"

namespace {

using namespace tg::candy;

// Rows count from 0 but columns from 1, so a cell is row * 8 + column: 73 is 9 * 8 + 1. The
// centres are 56.25 apart, which puts the spawn point at 253.125 + 56.25 = 309.375 whatever the
// cell's row.
TEST(CandyGrid, CellsRunRowByRowFromTheBottomLeftAroundTheBoardCentre) {
    struct Row {
        int cell, row, column;
        Point centre;
    };
    const Row rows[] = {
        {1, 0, 1, {-196.875f, -253.125f}}, {8, 0, 8, {196.875f, -253.125f}},
        {9, 1, 1, {-196.875f, -196.875f}}, {73, 9, 1, {-196.875f, 253.125f}},
        {80, 9, 8, {196.875f, 253.125f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cell);
        EXPECT_EQ(row(r.cell), r.row);
        EXPECT_EQ(column(r.cell), r.column);
        EXPECT_EQ(cellCentre(r.cell), r.centre);
        EXPECT_EQ(spawnPoint(r.cell), (Point{r.centre.x, 309.375f})) << "one pitch over the top row";
    }
}

// The checked cells are dark (64) where row + column is odd: cell 1 gives 0 + 1, cell 10 gives 1 +
// 2. Cells 8 and 9 give 8 and 2, so both are light.
TEST(CandyGrid, TheCheckerboardIsDarkInTheBottomLeftCornerAndAlternatesInBothDirections) {
    EXPECT_EQ(checkerAlpha(1), 64);
    EXPECT_EQ(checkerAlpha(2), 32);
    EXPECT_EQ(checkerAlpha(8), 32);
    EXPECT_EQ(checkerAlpha(9), 32) << "one extra alternation after a row's last cell";
    EXPECT_EQ(checkerAlpha(10), 64);
    EXPECT_EQ(checkerAlpha(80), 64);
}

struct TouchCase {
    const char* name;
    float fromLeft, fromBottom; // distances from the board's left and bottom edges
    int cell;
};
// Without this, GoogleTest prints a failing case as raw bytes instead of its name.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class TouchToCell : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchToCell, DividesBy56AndPicksNothingOffTheBoard) {
    const TouchCase& c = GetParam();
    // touchToCell expects a point measured from the board's centre, so half the board is taken off
    // the edge distances.
    EXPECT_EQ(touchToCell({c.fromLeft - kBoardWidth / 2, c.fromBottom - kBoardHeight / 2}), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchToCell,
                         ::testing::Values(TouchCase{"BottomLeftCell", 10, 10, 1},
                                           TouchCase{"ExactlyOnA56Boundary", 56, 56.9f, 1},
                                           TouchCase{"JustPastTheBoundary", 57, 57, 10},
                                           TouchCase{"TopRightCell", 448, 560, 80},
                                           TouchCase{"BelowOneUnitIsRowMinusOne", 30, 0.5f, kNoCell},
                                           TouchCase{"Top1Point5UnitsAreRow10", 30, 561, kNoCell},
                                           TouchCase{"LessThanOneUnitFromTheLeft", 0.5f, 30, kNoCell},
                                           TouchCase{"LeftOfTheBoard", -20, 100, kNoCell},
                                           TouchCase{"449FromTheLeftIsColumn9", 449, 30, kNoCell},
                                           TouchCase{"RightOfTheBoard", 500, 100, kNoCell}),
                         [](const auto& info) { return std::string(info.param.name); });

// Extra spaces are accepted here. The bare word gives an empty list, which is a valid parse and
// differs from the nullopt of a bad text.
TEST(CandyGrid, MoveTextTakesItsWordAndBoardCellsOnly) {
    EXPECT_EQ(parseCellMove("swap 12 13", "swap"), (std::vector<int>{12, 13}));
    EXPECT_EQ(parseCellMove("chain  1 2  3 ", "chain"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(parseCellMove("tap", "tap"), std::vector<int>{});
    for (const char* bad : {"swap 0 1", "swap 81", "swap 1x", "swapx 1", "swap -1", "swap 1,2", "tap 1"})
        EXPECT_EQ(parseCellMove(bad, "swap"), std::nullopt) << bad;
}

using Script = candytest::ScriptedDraws<true>;

TEST(CandyPictures, SixOfTenAtTheStartThenOneMorePer3000PointsUpToEight) {
    tg::CandyPictures p;
    // Each number is an index into the shrinking pool: 0 and 0 take 1 and 2, then 7 takes 10 out
    // of 3 to 10. std::ref lets the picks use up this very script rather than a copy.
    Script script{{0, 0, 7, 2, 5, 0}};
    p.chooseStart(std::ref(script));
    EXPECT_EQ(p.inPlay(), (std::vector<int>{1, 2, 10, 5, 9, 3}));
    EXPECT_EQ(p.pool(), (std::vector<int>{4, 6, 7, 8}));

    // An empty strict script fails the test on any draw, so it proves that no picture was picked.
    Script none{{}};
    p.growthCheck(2999, std::ref(none));
    EXPECT_EQ(p.inPlay().size(), 6u) << "more than 2,999 points are needed";
    Script one{{3}};
    p.growthCheck(3000, std::ref(one));
    EXPECT_EQ(p.inPlay().back(), 8);
    EXPECT_EQ(p.lastGrowthScore(), 3000);
    p.growthCheck(5999, std::ref(none));
    EXPECT_EQ(p.inPlay().size(), 7u) << "counted from the last growth";
    // 6500 is 3500 past the last growth at 3000, so the eighth picture comes in.
    Script two{{0}};
    p.growthCheck(6500, std::ref(two));
    p.growthCheck(20000, std::ref(none));
    EXPECT_EQ(p.inPlay().size(), 8u);
    EXPECT_EQ(p.pool().size(), 2u) << "two pictures never come into play";
}

} // namespace
