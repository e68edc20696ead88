// The bubble shooter's rules without nodes: the honeycomb and its neighbours, snapping, bursts and falls,
// points, the new row, the colours, the row countdown, the aim and the move text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "games/bubble/model/BubbleGrid.h"

namespace {

using tg::BubbleGrid;
using tg::BubblePoint;
namespace bb = tg::bubble;

// A board as rows of cells from the top: '.' free, 'a'.. colours 0..; spaces are ignored, so nine-cell
// rows may be indented by one to show the honeycomb.
BubbleGrid board(const std::vector<std::string>& rows) {
    BubbleGrid g;
    int row = 0;
    for (const std::string& line : rows) {
        int cell = tg::bubbleFirstCellOfRow(row);
        for (char ch : line) {
            if (ch == ' ') continue;
            if (ch != '.') g.put(cell, ch - 'a');
            ++cell;
        }
        // Even rows need ten cells and odd rows nine. The check does not stop the test, and a row
        // that is too long may already have written into the next row's cells, so read this
        // failure before later ones.
        EXPECT_EQ(cell, tg::bubbleFirstCellOfRow(row + 1)) << "row " << row << " has the wrong length";
        ++row;
    }
    return g;
}

// The first `rows` rows of a board in the same form.
std::string picture(const BubbleGrid& g, int rows) {
    std::string out;
    for (int row = 0; row < rows; ++row) {
        // Odd rows get exactly one leading space. join keeps the spaces that board skips, so the
        // expected rows must be indented the same way.
        if (row % 2) out += ' ';
        for (int n = tg::bubbleFirstCellOfRow(row); n < tg::bubbleFirstCellOfRow(row + 1); ++n)
            out += g.occupied(n) ? static_cast<char>('a' + g.colour(n)) : '.';
        out += '\n';
    }
    return out;
}

std::string join(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& r : rows) out += r + "\n";
    return out;
}

// A ten-cell and a nine-cell row together take 19 cells, so row 11 starts at 1 + 5 * 19 + 10 =
// 106. Row 12 would start at 1 + 6 * 19 = 115, one past the last cell.
TEST(BubbleCells, RowsAlternateTenAndNineFromTheFirstCellFormula) {
    EXPECT_EQ(tg::bubbleFirstCellOfRow(0), 1);
    EXPECT_EQ(tg::bubbleFirstCellOfRow(1), 11);
    EXPECT_EQ(tg::bubbleFirstCellOfRow(11), 106);
    EXPECT_EQ(tg::bubbleFirstCellOfRow(12), 115);
    for (int n = 1; n <= bb::kCellCount; ++n) {
        const int row = tg::bubbleRowOf(n), col = tg::bubbleColumnOf(n);
        ASSERT_GE(col, 0) << n;
        ASSERT_LT(col, row % 2 ? 9 : 10) << n;
        ASSERT_EQ(tg::bubbleFirstCellOfRow(row) + col, n);
    }
}

// The grid is built with the position of cell 1. The row height is 45 * sqrt(3) / 2, so half a
// pitch across and one row down is again 45 long. Odd rows shift by 22, hence 22 + 22 = 44 for
// cell 11.
TEST(BubbleCells, PositionsStepFortyFiveAcrossOddRowsSitTwentyTwoRightRowsFallByTheRowHeight) {
    BubbleGrid g({22, 628});
    EXPECT_FLOAT_EQ(g.position(1).x, 22);
    EXPECT_FLOAT_EQ(g.position(1).y, 628);
    EXPECT_FLOAT_EQ(g.position(10).x, 22 + 9 * 45);
    EXPECT_FLOAT_EQ(g.position(11).x, 44); // not 44.5
    EXPECT_FLOAT_EQ(g.position(11).y, 628 - 38.97114f);
    EXPECT_FLOAT_EQ(g.position(19).x, 44 + 8 * 45);
    EXPECT_NEAR(g.position(107).y, 628 - 11 * 38.97114f, 1e-3);
    EXPECT_FLOAT_EQ(g.position(114).x, 44 + 8 * 45);
}

struct NeighbourCase {
    int cell;
    // In the order left, upper left, upper right, right, lower right, lower left, without the
    // missing ones. Whole vectors are compared, so the order counts; snapBeside breaks ties by it.
    std::vector<int> neighbours;
};

class BubbleNeighbourCells : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(BubbleNeighbourCells, AreTheTableGivesInItsOrder) {
    const auto& c = GetParam();
    const tg::Neighbours n = tg::bubbleNeighbours(c.cell);
    EXPECT_EQ(std::vector<int>(n.begin(), n.end()), c.neighbours);
}

// Cell 25 has all six neighbours, at -1, -10, -9, +1, +10 and +9. At the edges the same sums can
// land in a wrong row: 105 - 9 = 96 is the far end of 105's own row, so it must not be listed.
INSTANTIATE_TEST_SUITE_P(
    Cells, BubbleNeighbourCells,
    ::testing::Values(NeighbourCase{1, {2, 11}}, NeighbourCase{10, {9, 19}},
                      NeighbourCase{11, {1, 2, 12, 21, 20}}, NeighbourCase{19, {18, 9, 10, 29, 28}},
                      NeighbourCase{25, {24, 15, 16, 26, 35, 34}}, NeighbourCase{30, {20, 21, 31, 40, 39}},
                      NeighbourCase{105, {104, 95, 114}}, NeighbourCase{106, {96, 97, 107}},
                      NeighbourCase{114, {113, 104, 105}}),
    [](const auto& info) { return "Cell" + std::to_string(info.param.cell); });

// Each rule of the neighbour table, checked against the geometry: wherever it gives a neighbour, that
// cell lies one pitch away in the rule's direction; wherever it leaves one out, there is no cell there.
class BubbleNeighbourRules : public ::testing::TestWithParam<tg::NeighbourRule> {};

TEST_P(BubbleNeighbourRules, PointOnePitchAwayInTheirDirectionOrToNoCell) {
    const tg::NeighbourRule& rule = GetParam();
    const BubbleGrid g;
    const std::string d = rule.direction;
    // The expected step is read from the words of the direction. y grows upwards, and a rule with
    // neither upper nor lower moves a full pitch sideways.
    const float wantDx = d.find("left") != std::string::npos ? -1 : 1;
    const float wantDy = d.find("upper") != std::string::npos   ? 1
                         : d.find("lower") != std::string::npos ? -1
                                                                : 0;
    int found = 0;
    for (int n = 1; n <= bb::kCellCount; ++n) {
        const BubblePoint p = g.position(n);
        const BubblePoint want{p.x + wantDx * (wantDy == 0 ? 45 : 22.5f), p.y + wantDy * bb::kRowHeight};
        const int m = tg::neighbourOf(n, rule);
        if (m == bb::kNoCell) {
            // Nothing may lie there.
            for (int k = 1; k <= bb::kCellCount; ++k) {
                // A cell wrongly left out would lie within about half a unit of the wanted point,
                // so a margin of 5 catches it; the cells that do exist are about a pitch away.
                const BubblePoint q = g.position(k);
                ASSERT_GT(std::hypot(q.x - want.x, q.y - want.y), 5)
                    << d << " of " << n << " left out, but " << k;
            }
            continue;
        }
        ++found;
        EXPECT_EQ(m, n + rule.offset);
        const BubblePoint q = g.position(m);
        // The shift of odd rows is 22, not 22.5, so a diagonal neighbour is 0.5 off the ideal x,
        // and 0.6 leaves room for that.
        EXPECT_NEAR(q.x, want.x, 0.6) << d << " of " << n;
        EXPECT_NEAR(q.y, want.y, 0.01) << d << " of " << n;
    }
    // Stops a rule from passing on missing neighbours alone. A sideways rule finds 102 cells, 114
    // less one for each of 12 rows, and a diagonal one finds 99.
    EXPECT_GT(found, 80);
}

INSTANTIATE_TEST_SUITE_P(Table, BubbleNeighbourRules, ::testing::ValuesIn(tg::kNeighbourRules),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : std::string(info.param.direction)) name += ch == ' ' ? '_' : ch;
                             return name;
                         });

TEST(BubbleNeighbours, AreMutual) {
    for (int n = 1; n <= bb::kCellCount; ++n)
        for (int m : tg::bubbleNeighbours(n)) {
            const tg::Neighbours back = tg::bubbleNeighbours(m);
            EXPECT_NE(std::find(back.begin(), back.end(), n), back.end()) << n << " -> " << m;
        }
}

// Cells 5 and 6 lie at x 202 and 247, so 224.5 is 22.5 from both. With 5 taken, a point right
// above it is equally far from 4 and 6. A full top row must give kNoCell, not an occupied cell.
TEST(BubbleSnap, TheCeilingTakesTheNearestFreeTopCellTiesToTheLowerAndNothingWhenFull) {
    BubbleGrid g({22, 600});
    EXPECT_EQ(g.snapToCeiling({20, 610}), 1);
    EXPECT_EQ(g.snapToCeiling({22 + 45 * 4 + 22.5f, 620}), 5) << "halfway between 5 and 6";
    g.put(5, 0);
    EXPECT_EQ(g.snapToCeiling({22 + 45 * 4, 610}), 4) << "4 and 6 are as near; the lower wins";
    for (int n = 1; n <= 10; ++n) g.put(n, 1);
    EXPECT_EQ(g.snapToCeiling({100, 610}), bb::kNoCell);
}

TEST(BubbleSnap, BesideABubbleTheNearestFreeNeighbourTiesToTheEarlierInTheTableOrder) {
    // Bubble 14 hangs under 4 and 5; 13, 15, 23 and 24 are free around it.
    BubbleGrid g = board({"aaaaaaaaaa", " ...a....."});
    const BubblePoint p23 = g.position(23), p24 = g.position(24);
    EXPECT_EQ(g.snapBeside(14, {p23.x + 2, p23.y}), 23);
    // Exactly between 23 and 24: lower right comes before lower left.
    EXPECT_EQ(g.snapBeside(14, {(p23.x + p24.x) / 2, p23.y}), 24);
    // With 23 and 24 taken, left (13) and right (15) are as near: left comes first.
    BubbleGrid full = board({"aaaaaaaaaa", " ...a.....", "...aa....."});
    EXPECT_EQ(full.snapBeside(14, full.position(14)), 13);
}

// Cell 1 has just 2 and 11 as neighbours, both filled. Cell 12 is closed in beside and above, but
// 21 and 22 below it are free.
TEST(BubbleSnap, BesideABubbleWithNoFreeNeighbourThereIsNoCell) {
    BubbleGrid g = board({"aaaaaaaaaa", " aaaaaaaaa"});
    EXPECT_EQ(g.snapBeside(1, g.position(1)), bb::kNoCell);
    EXPECT_NE(g.snapBeside(12, g.position(12)), bb::kNoCell);
}

struct ResolveCase {
    const char* name;
    std::vector<std::string> before;
    int shotCell; // already on the board
    // Points are given for burst and fallen bubbles together: 3 burst and 1 fallen score as 4,
    // which is 5 + 6 + 7 + 8 = 26.
    int burst, fallen, points;
    std::vector<std::string> after;
};

class BubbleResolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(BubbleResolve, BurstsThreeOrMoreThenDropsWhatNoLongerHangs) {
    const ResolveCase& c = GetParam();
    BubbleGrid g = board(c.before);
    const int before = g.count();
    const BubbleGrid::Resolution r = g.resolve(c.shotCell);
    EXPECT_EQ(static_cast<int>(r.burst.size()), c.burst);
    EXPECT_EQ(static_cast<int>(r.fallen.size()), c.fallen);
    EXPECT_EQ(r.points, c.points);
    if (!r.burst.empty()) {
        EXPECT_EQ(r.burst.front(), c.shotCell) << "the shot's own cell first";
    }
    // The picture below covers just the rows listed in the case; the count covers the whole board.
    EXPECT_EQ(g.count(), before - c.burst - c.fallen);
    EXPECT_EQ(picture(g, static_cast<int>(c.after.size())), join(c.after));
}

// A bubble is held by the top row or by the first or last cell of a ten-cell row. When 1, 2 and 3
// burst, cell 20 still holds 30 below it and 11 above it, so support passes upwards too. Cell 30
// starts a nine-cell row and anchors nothing: it falls once 1, 2, 3 and 11 burst, and the five
// score 35. In the last case 29 anchors 38, which keeps 37.
INSTANTIATE_TEST_SUITE_P(
    Boards, BubbleResolve,
    ::testing::Values(
        ResolveCase{"ThreeBurstAndTheOneUnderThemFalls",
                    {"bbb.......", " a........"},
                    3,
                    3,
                    1,
                    26,
                    {"..........", " ........."}},
        ResolveCase{"FourInARowScoreTwentySix",
                    {"aaab......", " cccc....."},
                    12,
                    4,
                    0,
                    26,
                    {"aaab......", " ........."}},
        ResolveCase{"ShotJoiningTwoOfItsColourScoresEighteen",
                    {"abc.......", " aa......."},
                    11,
                    3,
                    0,
                    18,
                    {".bc.......", " ........."}},
        ResolveCase{"OneOfItsColourRemovesNothing",
                    {"ab........", " a........"},
                    11,
                    0,
                    0,
                    0,
                    {"ab........", " a........"}},
        ResolveCase{
            "ThreeBurstTwoFall", {"aaa......b", " .cc......"}, 1, 3, 2, 35, {".........b", " ........."}},
        ResolveCase{"AGroupHangingFromCellTwentyStays",
                    {"aaa.......", " b........", "c.........", " c........"},
                    1,
                    3,
                    0,
                    18,
                    {"..........", " b........", "c.........", " c........"}},
        ResolveCase{"AGroupWhoseTopIsCellThirtyFalls",
                    {"aaa.......", " a........", "..........", " c........"},
                    1,
                    4,
                    1,
                    35,
                    {"..........", " .........", "..........", " ........."}},
        ResolveCase{"TheLastCellOfATenCellRowAnchorsToo",
                    {"........aa", " ........a", ".........c", " .......cc"},
                    10,
                    3,
                    0,
                    18,
                    {"..........", " .........", ".........c", " .......cc"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BubbleResolve, ASingleColourGroupOfTheShotOnlyIsNotChecked) {
    BubbleGrid g;
    EXPECT_EQ(g.resolve(5).points, 0) << "an empty cell resolves to nothing";
    EXPECT_TRUE(g.CheckPPDestroy(5).empty());
}

// The first bubble counts 5 and each further one a point more, so n bubbles give n * (n + 9) / 2;
// for 10 that is 95.
TEST(BubblePoints, AreTheSumOfFivePlusSixOnwards) {
    const std::pair<int, int> table[] = {{3, 18}, {4, 26}, {5, 35}, {6, 45}, {10, 95}};
    for (auto [n, points] : table) EXPECT_EQ(tg::bubblePoints(n), points) << n;
}

// Cells 11 and 19 are the ends of a nine-cell row, so nothing holds them even at the wall. The
// three groups come back as one flat list of cells, with no mark between them.
TEST(BubbleFloating, GroupsGoInAscendingOrderOfTheirFirstCellAndAnchorsAreTopAndWallCells) {
    BubbleGrid g = board({"..........", " a.......b", "..........", " cc......."});
    EXPECT_EQ(g.CheckPPDown(), (std::vector<int>{11, 19, 30, 31}));
    for (int n : {1, 10, 20, 29, 39, 48, 96, 105}) EXPECT_TRUE(tg::bubbleCellAnchors(n)) << n;
    for (int n : {11, 19, 30, 38, 21, 106, 114}) EXPECT_FALSE(tg::bubbleCellAnchors(n)) << n;
}

TEST(BubbleRow, PushesEveryNumberOnByTenAndFillsTheTopRow) {
    BubbleGrid g = board({"abcdefghab", " a.......b"});
    // The argument holds the colours of the new top row; colour 1 is drawn as 'b'. moved pairs old
    // and new cells in ascending order. Cell 10 goes to 20, from the right end of the top row to
    // the left end of the third.
    const auto push = g.insertRow({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_FALSE(push.overflow);
    EXPECT_TRUE(push.pushedOut.empty());
    ASSERT_EQ(push.moved.size(), 12u);
    EXPECT_EQ(push.moved.front(), std::make_pair(1, 11));
    EXPECT_EQ(push.moved.back(), std::make_pair(19, 29));
    // The bubbles flow along the numbering, not straight down.
    EXPECT_EQ(picture(g, 3), join({"bbbbbbbbbb", " abcdefgha", "ba.......b"}));
    EXPECT_EQ(g.count(), 22);
}

TEST(BubbleRow, FromBeyondCellNinetyFiveEndsTheGameAndNothingIsPushedPastTheLastCell) {
    BubbleGrid g;
    g.put(95, 0);
    // 95 + 10 = 105 is still above the last row, so the game goes on. The next push would need
    // cell 115, so that bubble leaves the board.
    EXPECT_FALSE(g.insertRow({}).overflow);
    EXPECT_TRUE(g.occupied(105));
    const auto push = g.insertRow({});
    EXPECT_TRUE(push.overflow);
    EXPECT_EQ(push.pushedOut, std::vector<int>{105}) << "there is no cell 115";
    EXPECT_FALSE(g.occupied(105));
    EXPECT_EQ(g.count(), 20) << "two rows of ten";
    BubbleGrid h;
    // overflow does not depend on pushedOut: 96 moves to 106, a real cell in the last row, so the
    // bubble stays and overflow is still set.
    h.put(96, 0);
    const auto from96 = h.insertRow({});
    EXPECT_TRUE(from96.overflow);
    EXPECT_TRUE(h.occupied(106));
}

TEST(BubbleColoursTest, SixDrawnFromTenThenOneMoreEveryThreeThousandPointsUpToEight) {
    tg::BubbleColours c;
    EXPECT_EQ(c.remaining(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // activate takes an index into the remaining colours, not a colour. Index 9 takes 10, then 0
    // takes 1, then 3 takes 5 out of 2 to 9, because the list closes up after each draw.
    for (int i : {9, 0, 3, 0, 0, 2}) c.activate(i);
    EXPECT_EQ(c.active(), (std::vector<int>{10, 1, 5, 2, 3, 7}));
    EXPECT_EQ(c.remaining(), (std::vector<int>{4, 6, 8, 9}));
    EXPECT_FALSE(c.gainDue(2999));
    ASSERT_TRUE(c.gainDue(3000));
    // The next 3000 points count from the score at this gain, so one is due at 6010 and not at
    // 6000. Index 1 of 4, 6, 8, 9 brings in colour 6.
    c.gain(3010, 1);
    EXPECT_EQ(c.active().back(), 6);
    EXPECT_FALSE(c.gainDue(6009));
    ASSERT_TRUE(c.gainDue(6010));
    c.gain(6010, 0);
    EXPECT_EQ(c.active().size(), 8u);
    EXPECT_FALSE(c.gainDue(100000)) << "never more than eight";
    c.activate(0);
    EXPECT_EQ(c.active().size(), 8u);
}

struct TimerCase {
    const char* name;
    float countdown, dt;
    bool empty, flying;
    bool insert;
    float after;
};

class BubbleRowTimer : public ::testing::TestWithParam<TimerCase> {};

TEST_P(BubbleRowTimer, Ticks) {
    const TimerCase& c = GetParam();
    tg::RowTimer t{c.countdown};
    EXPECT_EQ(t.tick(c.dt, c.empty, c.flying), c.insert);
    EXPECT_FLOAT_EQ(t.countdown, c.after);
}

// tick takes dt off in every case. At 0.5 - 1 = -0.5 a row is due and the countdown restarts at
// 48, not 47.5. A shot in flight leaves it at -0.5, so the row stays due. An empty grid asks for a
// row at once without a restart, so 30 becomes 29.
INSTANTIATE_TEST_SUITE_P(
    Cases, BubbleRowTimer,
    ::testing::Values(TimerCase{"RunsDown", 10, 1, false, false, false, 9},
                      TimerCase{"RunsOutAndDropsTheOvershoot", 0.5f, 1, false, false, true, 48},
                      TimerCase{"WaitsForAShotInFlight", 0.5f, 1, false, true, false, -0.5f},
                      TimerCase{"AnEmptyGridBringsARowAndKeepsTheCountdown", 30, 1, true, false, true, 29},
                      TimerCase{"AnEmptyGridAlsoWaitsForTheShot", 30, 1, true, true, false, 29}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BubbleAim, TakesTheAngleFromUpClockwiseWithinEightyFiveDegreesOfIt) {
    // The arguments are the steps right and up from the shooter. The result is optional, so it is
    // dereferenced only where an angle must exist.
    EXPECT_FLOAT_EQ(*tg::bubbleAimTowards(0, 100), 0);
    EXPECT_FLOAT_EQ(*tg::bubbleAimTowards(100, 100), 45);
    EXPECT_FLOAT_EQ(*tg::bubbleAimTowards(-100, 100), -45);
    // A hundredth short of the limit, so that rounding cannot carry it past 85 degrees. The 200
    // over 10 below is about 87 degrees and is refused.
    EXPECT_NEAR(*tg::bubbleAimTowards(std::tan(85 * 3.14159265f / 180) * 10 - 0.01f, 10), 85, 1e-3);
    EXPECT_FALSE(tg::bubbleAimTowards(200, 10)) << "within 5 degrees of the horizontal";
    EXPECT_FALSE(tg::bubbleAimTowards(-200, 10));
    EXPECT_FALSE(tg::bubbleAimTowards(10, 0)) << "level with the shooter";
    EXPECT_FALSE(tg::bubbleAimTowards(0, -50)) << "below it";
}

struct MoveCase {
    const char* text;
    bool ok;
    // When ok is false, kind and angle are fillers: the test returns before reading them.
    tg::BubbleMove::Kind kind;
    float angle;
};

class BubbleMoveText : public ::testing::TestWithParam<MoveCase> {};

TEST_P(BubbleMoveText, Parses) {
    const MoveCase& c = GetParam();
    const auto m = tg::parseBubbleMove(c.text);
    ASSERT_EQ(m.has_value(), c.ok);
    if (!m) return;
    EXPECT_EQ(m->kind, c.kind);
    EXPECT_FLOAT_EQ(m->angle, c.angle);
    // Compared exactly, so the written text must keep enough digits to bring back the same float.
    EXPECT_EQ(tg::parseBubbleMove(tg::bubbleMoveText(*m))->angle, m->angle);
}

using K = tg::BubbleMove::Kind;
// The limit of 85 is itself allowed. The form is strict: one space, one number and nothing after
// it, so a doubled space or a trailing x is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, BubbleMoveText,
    ::testing::Values(MoveCase{"swap", true, K::Swap, 0}, MoveCase{"shoot 0", true, K::Shoot, 0},
                      MoveCase{"shoot -35.5", true, K::Shoot, -35.5f},
                      MoveCase{"shoot 85", true, K::Shoot, 85}, MoveCase{"shoot 85.5", false, K::Shoot, 0},
                      MoveCase{"shoot -90", false, K::Shoot, 0}, MoveCase{"shoot", false, K::Shoot, 0},
                      MoveCase{"shoot ", false, K::Shoot, 0}, MoveCase{"shoot 12x", false, K::Shoot, 0},
                      MoveCase{"shoot nan", false, K::Shoot, 0}, MoveCase{"shoot  5", false, K::Shoot, 0},
                      MoveCase{"swap 1", false, K::Swap, 0}, MoveCase{"", false, K::Swap, 0},
                      MoveCase{"fire 10", false, K::Swap, 0}),
    [](const auto& info) {
        std::string name;
        // Test names allow letters, digits and underscores, so a minus becomes m. The cast is
        // needed because isalnum is undefined for negative values, and the index below keeps names
        // apart when two texts map to the same one.
        for (char ch : std::string(info.param.text))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : ch == '-' ? 'm' : '_';
        return name.empty() ? std::string("empty") : name + "_" + std::to_string(info.index);
    });

} // namespace
