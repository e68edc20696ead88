// The line game's rules without nodes: eight-way neighbours, the segment table, drawing and undoing a
// chain, its points, entering a cell and the fall.

#include <gtest/gtest.h>

#include <string>

#include "games/line/model/LineModel.h"
#include "tests/models/candy/BoardPicture.h"

namespace {

using tg::LineModel;
using tg::LinePath;
using namespace tg::candy;

using Script = candytest::ScriptedDraws<>;

// A board of the picture's bottom rows (top line first; a..h kinds, . empty), kind 7 above it.
LineModel board(const std::vector<std::string>& picture) {
    LineModel m;
    // Letters become kinds by their distance from 'a', so 'a' is 0 and 'b' is 1. Cells count from
    // 1 at the bottom left, eight to a row: the last picture line is cells 1 to 8, the one above
    // it 9 to 16.
    candytest::layPicture(
        m, picture, [](char ch) { return ch - 'a'; }, [](int) { return 'h' - 'a'; });
    return m;
}

TEST(LineModel, NeighboursAreTheEightSurroundingCellsOnly) {
    const std::pair<int, int> touching[] = {{10, 11}, {10, 9}, {10, 18}, {10, 2},
                                            {10, 19}, {10, 1}, {10, 17}, {10, 3}};
    for (auto [a, b] : touching) EXPECT_TRUE(tg::isLinkNeighbour(a, b)) << a << " " << b;
    // A difference of 1 is not enough: 8 ends the first row and 9 starts the second, so they lie
    // at opposite edges. A cell is not its own neighbour either.
    const std::pair<int, int> apart[] = {{10, 10}, {10, 12}, {10, 26}, {8, 9}, {16, 17}, {1, 24}};
    for (auto [a, b] : apart) EXPECT_FALSE(tg::isLinkNeighbour(a, b)) << a << " " << b;
}

class Segments : public ::testing::TestWithParam<tg::SegmentPlace> {};

// Each row puts its segment halfway between the two cells and turns it along the step.
TEST_P(Segments, LieHalfwayBetweenTheCellsAndAlongTheStep) {
    const tg::SegmentPlace& row = GetParam();
    // Cell 28 is in the fourth column of the fourth row, away from the edges, so all eight steps
    // from it stay on the board.
    const int older = 28, newer = older + row.d;
    ASSERT_TRUE(tg::isLinkNeighbour(older, newer));
    const auto place = tg::segmentPlace(older, newer);
    ASSERT_TRUE(place);
    const Point a = cellCentre(older), b = cellCentre(newer);
    // The offsets count half pitches from the newer cell back towards the older one: for a step of
    // one pitch to the right, `dx` has to be -1.
    EXPECT_FLOAT_EQ(b.x + place->dx * kPitch / 2, (a.x + b.x) / 2);
    EXPECT_FLOAT_EQ(b.y + place->dy * kPitch / 2, (a.y + b.y) / 2);
    // The picture is vertical at 0 degrees; clockwise turns: 90 across, 45 along up-right / down-left.
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Steps with both axes of the same sign lean at 45, mixed signs at -45: +9 from 28 goes
    // up-right to 37, +7 goes up-left to 35.
    const float expected = dx == 0 ? 0 : dy == 0 ? 90 : (dx > 0) == (dy > 0) ? 45 : -45;
    EXPECT_EQ(place->rotation, expected);
}

// The cases come from the table itself, so a new row is tested without further work. Test names
// may not hold a minus sign, hence "Minus9" for -9; two rows with the same step would clash.
INSTANTIATE_TEST_SUITE_P(Table, Segments, ::testing::ValuesIn(tg::kSegmentPlaces), [](const auto& info) {
    const int d = info.param.d;
    return (d < 0 ? "Minus" : "Plus") + std::to_string(d < 0 ? -d : d);
});

TEST(LineModel, NoSegmentBetweenCellsThatDoNotTouch) {
    // These differences all occur between real neighbours, so the step alone cannot decide; the
    // columns have to be compared as well.
    EXPECT_FALSE(tg::segmentPlace(8, 9)) << "a row's end and the next row's start";
    EXPECT_FALSE(tg::segmentPlace(1, 8)) << "+7 from the first column";
    EXPECT_FALSE(tg::segmentPlace(8, 17)) << "+9 from the last column";
}

TEST(LineModel, ChainPoints) {
    // From three candies on the rows fit a sum of i + 4 over the chain: 5 + 6 + 7 = 18, then 8
    // more for the fourth and 9 for the fifth. A pair loses its 5 + 6 = 11, and a single candy
    // costs nothing.
    const std::pair<int, int> rows[] = {{0, 0}, {1, 0}, {2, -11}, {3, 18}, {4, 26}, {5, 35}, {12, 126}};
    for (auto [n, points] : rows) EXPECT_EQ(tg::chainPoints(n), points) << n;
}

TEST(LinePath, GrowsThroughNeighboursOfItsKindAndUndoesOnlyOntoTheSecondToLast) {
    const LineModel m = board({
        "aab.....",
        "aaa.a...",
    });
    LinePath p;
    using O = LinePath::Outcome;
    EXPECT_EQ(p.enter(1, m).outcome, O::Added);
    EXPECT_EQ(p.enter(2, m).outcome, O::Added);
    // Cell 11 touches cell 2 diagonally, so only its kind can refuse it; cell 5 has the right kind
    // and fails on distance alone.
    EXPECT_EQ(p.enter(11, m).outcome, O::Nothing) << "another kind";
    EXPECT_EQ(p.enter(5, m).outcome, O::Nothing) << "not a neighbour (a jump of two)";
    EXPECT_EQ(p.enter(9, m).outcome, O::Added) << "a diagonal step";
    EXPECT_EQ(p.enter(10, m).outcome, O::Added);
    // Cell 1 touches cell 10 and has its kind, so being in the chain already is the only reason
    // left to refuse it.
    EXPECT_EQ(p.enter(1, m).outcome, O::Nothing) << "an older cell: the chain never crosses itself";
    EXPECT_EQ(p.cells, (std::vector<int>{1, 2, 9, 10}));
    const LinePath::Result undo = p.enter(9, m);
    EXPECT_EQ(undo.outcome, O::Undone);
    // The result names the cell that was dropped, not the one the finger went back to.
    EXPECT_EQ(undo.cell, 10);
    EXPECT_EQ(p.cells, (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(p.enter(9, m).outcome, O::Nothing) << "the last cell itself";

    // A chain of one has no second-to-last cell, so entering its cell again must not undo it.
    LinePath single;
    single.enter(1, m);
    EXPECT_EQ(single.enter(1, m).outcome, O::Nothing);
}

TEST(LineModel, AMovingFingerEntersWithin20UnitsOfACentreOnAFreeCandy) {
    LineModel m = board({"aa......"});
    const Point c = cellCentre(2);
    // The limit holds for each axis separately and includes 20 itself: this corner is about 28
    // units from the centre and still counts.
    EXPECT_TRUE(m.canEnter(2, {c.x + 20, c.y - 20}));
    EXPECT_FALSE(m.canEnter(2, {c.x + 20.5f, c.y}));
    EXPECT_FALSE(m.canEnter(2, {c.x, c.y + 21}));
    EXPECT_FALSE(m.canEnter(3, cellCentre(3))) << "empty";
    m.take(2);
    EXPECT_FALSE(m.canEnter(2, c)) << "shrinking away";
}

TEST(LineModel, TheFallDropsColumnsSpawnsOnTopAndMarksTheCellsBusy) {
    LineModel m = board({
        "b.......",
        "........",
        "a.......",
    });
    // Only the first column keeps its candies: an a in cell 1, a gap at 9, the b in 17 and kind 7
    // above. The other columns must be refilled wholly by new candies.
    for (int cell = 2; cell <= kCellCount; ++cell)
        if (cell != 17 && column(cell) != 1) m.take(cell);
    m.take(9);
    // With an empty script each draw gives the lowest number of its range, and std::ref lets the
    // fall use this very object.
    Script kinds{{}};
    const auto falls = m.fall(0, std::ref(kinds));
    EXPECT_EQ(m.kind(1), 0);
    EXPECT_EQ(m.kind(9), 1) << "the b fell one cell";
    ASSERT_FALSE(falls.empty());
    EXPECT_EQ(falls[0].to, 9);
    EXPECT_EQ(falls[0].from, 17);
    for (int cell = 1; cell <= kCellCount; ++cell) EXPECT_TRUE(m.hasCandy(cell)) << cell;
    // A cell that received a candy stays busy and cannot be linked until removeBusy is called for
    // it; the fall does not clear it by itself.
    EXPECT_TRUE(m.isBusy(9));
    EXPECT_FALSE(m.canLink(9));
    EXPECT_FALSE(m.isBusy(1)) << "never moved";
    m.removeBusy(9);
    m.removeBusy(17);
    EXPECT_TRUE(m.canLink(9));
}

TEST(LineModel, MoveText) {
    EXPECT_EQ(tg::parseLineMove("chain 1 2 3"), (std::vector<int>{1, 2, 3}));
    // One bad word refuses the whole move: "chain 1 a" does not come back as a chain of cell 1.
    for (const char* bad : {"", "chain", "chain 1 99", "draw 1 2", "chain 1 a"})
        EXPECT_FALSE(tg::parseLineMove(bad)) << bad;
}

} // namespace
