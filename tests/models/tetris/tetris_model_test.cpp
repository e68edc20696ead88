// The falling pieces' rules without nodes: numbering, birth, the rotation table, moves, landing, clearing,
// the drop, the raise, the timers and the hold repeat.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "games/tetris/model/TetrisModel.h"

namespace {

using tg::TetrisModel;
using M = TetrisModel;
using Cells = std::array<int, 4>;

// A board from a picture whose last line is row 1: '#' a landed candy, '.' free. Colour 0 throughout.
TetrisModel board(const std::vector<std::string>& rows) {
    TetrisModel m;
    const int count = static_cast<int>(rows.size());
    // The first string is the top row: with three strings, rows[0] becomes row 3 and rows[2] row
    // 1. Each string needs a character for every column, because the inner loop reads all of them
    // without checking the length.
    for (int i = 0; i < count; ++i)
        for (int c = 1; c <= M::kColumns; ++c)
            if (rows[i][c - 1] == '#') m.putLanded(M::cellAt(c, count - i), 0);
    return m;
}

// Rows `top` down to 1: '#' landed, 'o' the piece, '.' free.
std::string picture(const TetrisModel& m, int top) {
    std::string out;
    for (int r = top; r >= 1; --r) {
        for (int c = 1; c <= M::kColumns; ++c) {
            const int n = M::cellAt(c, r);
            const auto& p = m.piece();
            // Landed candies are tested first, so a cell held by both a candy and the piece would
            // show as '#' and the picture would have too few 'o's.
            out += m.isLanded(n) ? '#' : std::find(p.begin(), p.end(), n) != p.end() ? 'o' : '.';
        }
        out += '\n';
    }
    return out;
}

// The shape of some cells as (column, row) pairs moved to the origin.
std::set<std::pair<int, int>> shapeOf(const std::vector<int>& cells) {
    // 99 lies above any column (at most 15) or row (at most 20), so the first cell always replaces
    // it.
    int minC = 99, minR = 99;
    for (int n : cells) {
        minC = std::min(minC, M::column(n));
        minR = std::min(minR, M::row(n));
    }
    // A set makes the comparison independent of the order p1 to p4; two equal cells would collapse
    // into one and the shape would no longer match.
    std::set<std::pair<int, int>> out;
    for (int n : cells) out.insert({M::column(n) - minC, M::row(n) - minR});
    return out;
}

// The same shape a quarter turn clockwise.
std::set<std::pair<int, int>> turnedClockwise(const std::set<std::pair<int, int>>& shape) {
    // With rows growing upwards, a clockwise quarter turn takes (x, y) to (y, -x), and subtracting
    // the minima moves the result back to the origin. The newborn tee (1,0) (0,1) (1,1) (2,1) has
    // its stem at the bottom; it becomes (0,1) (1,2) (1,1) (1,0), with the stem on the left.
    int minX = 99, minY = 99;
    for (auto [x, y] : shape) {
        minX = std::min(minX, y);
        minY = std::min(minY, -x);
    }
    std::set<std::pair<int, int>> out;
    for (auto [x, y] : shape) out.insert({y - minX, -x - minY});
    return out;
}

TEST(TetrisModel, CellsAreNumberedRowByRowFromTheBottomLeft) {
    struct Case {
        int n, column, row;
    };
    // A cell is (row - 1) * 15 + column, both counted from 1. The multiples of 15 matter most: 240
    // must be column 15 of row 16, not column 0 of row 17.
    for (Case c :
         {Case{1, 1, 1}, {15, 15, 1}, {16, 1, 2}, {240, 15, 16}, {241, 1, 17}, {248, 8, 17}, {300, 15, 20}}) {
        EXPECT_EQ(M::column(c.n), c.column) << c.n;
        EXPECT_EQ(M::row(c.n), c.row) << c.n;
        EXPECT_EQ(M::cellAt(c.column, c.row), c.n);
    }
    // Valid cells run from 1 to 300, so 0 and 301 are the nearest numbers outside.
    EXPECT_FALSE(M::onWell(0));
    EXPECT_FALSE(M::onWell(301));
}

// The pairs are listed in the order p1 to p4. That order is part of the rule, since the rotation
// table picks its test cell and its base cell by position in the piece.
struct BirthCase {
    const char* name;
    int type;
    std::vector<std::pair<int, int>> columnRow; // offset 0
};

// GoogleTest finds this overload by argument lookup and prints the name in its messages in place
// of the raw bytes of the struct.
void PrintTo(const BirthCase& c, std::ostream* os) { *os << c.name; }

class TetrisBirth : public ::testing::TestWithParam<BirthCase> {};

TEST_P(TetrisBirth, BornWithTheLowestCellInRow17AndTheOffsetOneColumnRight) {
    const BirthCase& c = GetParam();
    for (int offset : {0, 1}) {
        const Cells cells = M::birthCells(c.type, offset);
        // The model says which types take the offset; for a type without one, both passes expect
        // the same columns.
        const int shift = M::hasOffset(c.type) ? offset : 0;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(M::column(cells[k]), c.columnRow[k].first + shift)
                << "p" << k + 1 << " offset " << offset;
            EXPECT_EQ(M::row(cells[k]), c.columnRow[k].second) << "p" << k + 1;
        }
        // A fresh model for each offset keeps the piece of the first pass from affecting the
        // second birth.
        TetrisModel m;
        ASSERT_TRUE(m.spawn(c.type, 3, offset));
        EXPECT_EQ(m.piece(), std::vector<int>(cells.begin(), cells.end()));
        EXPECT_EQ(m.orientation(), 0);
        EXPECT_EQ(m.pieceColour(), 3);
    }
}

// As cell numbers, the bar is 248, 263, 278 and 293: column 8 from row 17 up to row 20, the top of
// the well.
INSTANTIATE_TEST_SUITE_P(Types, TetrisBirth,
                         ::testing::Values(BirthCase{"Bar", 0, {{8, 17}, {8, 18}, {8, 19}, {8, 20}}},
                                           BirthCase{"HookLeft", 1, {{9, 17}, {9, 18}, {8, 19}, {9, 19}}},
                                           BirthCase{"HookRight", 2, {{8, 17}, {8, 18}, {8, 19}, {9, 19}}},
                                           BirthCase{"StepRight", 3, {{7, 17}, {8, 17}, {8, 18}, {9, 18}}},
                                           BirthCase{"StepLeft", 4, {{8, 17}, {9, 17}, {7, 18}, {8, 18}}},
                                           BirthCase{"Tee", 5, {{8, 17}, {7, 18}, {8, 18}, {9, 18}}},
                                           BirthCase{"Square", 6, {{8, 17}, {8, 18}, {9, 17}, {9, 18}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every row of the rotation table, tried wherever on the well it is the row that applies: the piece keeps
// its shape across the edges, turned a quarter clockwise (types 0, 3 and 4 turn back on their second step).
class TetrisRotationRows : public ::testing::TestWithParam<int> {};

TEST_P(TetrisRotationRows, TurnsTheShapeInPlaceWhereverTheRowApplies) {
    const tg::RotationRow& row = tg::kRotationTable[GetParam()];
    // The shape in the row's starting orientation, low in the well.
    TetrisModel start;
    // Ten rows down takes the birth rows 17 to 20 to rows 7 to 10, which leaves room above and
    // below for any turn. Whole rows are subtracted, so the columns stay: 248 (column 8, row 17)
    // becomes 98 (column 8, row 7).
    Cells cells = M::birthCells(row.type, 0);
    for (int& n : cells) n -= 10 * M::kColumns;
    start.placePiece(row.type, 0, cells);
    while (start.orientation() != row.from) ASSERT_TRUE(start.rotate());
    // Going to the left edge first lets the loop below visit every column position by stepping
    // right until a move is refused.
    while (start.shift(-1)) {
    }
    // On the step back to orientation 0 these types return to their birth shape instead of turning
    // clockwise again, so the expected shape is then taken from the birth cells.
    const bool togglesBack = (row.type == 0 || row.type == 3 || row.type == 4) && row.to == 0;
    int tried = 0;
    do {
        const std::vector<int>& p = start.piece();
        // This row applies when its own test holds and no earlier row of the same step does.
        bool applies = row.testCell < 0 || M::column(p[row.testCell]) == row.testColumn;
        // The first matching row of a step wins, so an earlier row whose column test holds takes
        // this position away. The scan reads p[r->testCell] directly, which requires that a row
        // without a test (testCell below 0) comes last among the rows of its type and orientation.
        for (const tg::RotationRow* r = tg::kRotationTable; r != &row; ++r)
            if (r->type == row.type && r->from == row.from && M::column(p[r->testCell]) == r->testColumn)
                applies = false;
        // In a do-while loop, continue jumps to the condition, so the shift to the right still
        // happens and the walk goes on.
        if (!applies) continue;
        ++tried;
        // The turn is made on a copy: start must keep its orientation for the next column, and p,
        // a reference into start, must still hold the cells from before the turn for the checks
        // below.
        TetrisModel m = start;
        ASSERT_TRUE(m.rotate()) << "at column " << M::column(p[0]);
        EXPECT_EQ(m.orientation(), row.to);
        // Every new cell is counted from one old cell, p[row.base], so this also fixes the order
        // of the cells, which the shape comparison ignores.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(m.piece()[k], p[row.base] + row.offsets[k]);
        const auto want = togglesBack ? shapeOf({cells.begin(), cells.end()}) : turnedClockwise(shapeOf(p));
        EXPECT_EQ(shapeOf(m.piece()), want) << "at column " << M::column(p[0]);
    } while (start.shift(1));
    // Without this count, a row that never applies would pass with nothing checked.
    EXPECT_GT(tried, 0) << "the row applies somewhere";
}

INSTANTIATE_TEST_SUITE_P(Table, TetrisRotationRows,
                         ::testing::Range(0, static_cast<int>(std::size(tg::kRotationTable))),
                         [](const auto& info) {
                             const tg::RotationRow& r = tg::kRotationTable[info.param];
                             // Test names must be unique and made of letters, digits and
                             // underscores. Rows of the same step differ in their column test,
                             // which is added with the cell counted from 1, as in p1; a row
                             // without a test gets no suffix.
                             std::string name = "Type" + std::to_string(r.type) + "From" +
                                                std::to_string(r.from) + "To" + std::to_string(r.to);
                             if (r.testCell >= 0)
                                 name += "P" + std::to_string(r.testCell + 1) + "InColumn" +
                                         std::to_string(r.testColumn);
                             return name;
                         });

// The field after is read only when turns is true, so refused cases leave it empty and expect the
// original cells. An empty board means an empty well.
struct RotateCase {
    const char* name;
    int type, orientation;
    Cells cells;
    std::vector<std::string> board; // landed candies, last line row 1
    bool turns;
    Cells after;
};

void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

class TetrisRotations : public ::testing::TestWithParam<RotateCase> {};

TEST_P(TetrisRotations, TurnOrAreRefusedWithoutAKick) {
    const RotateCase& c = GetParam();
    TetrisModel m = board(c.board);
    m.placePiece(c.type, c.orientation, c.cells);
    EXPECT_EQ(m.rotate(), c.turns);
    const Cells want = c.turns ? c.after : c.cells;
    EXPECT_EQ(m.piece(), std::vector<int>(want.begin(), want.end()));
    // Type 0 has two orientations, so a lying bar goes from 1 back to 0. The other types in these
    // cases, 1 and 5, count modulo 4. A refused turn must leave the orientation alone as well as
    // the cells.
    EXPECT_EQ(m.orientation(), c.turns ? (c.orientation + 1) % (c.type == 0 ? 2 : 4) : c.orientation);
}

// Upright bars from row 9 up: p1 = (column, 9), p3 = (column, 11).
Cells bar(int column, int bottomRow) {
    const int n = M::cellAt(column, bottomRow);
    // Adding 15 goes one row straight up: bar(14, 9) is 134, 149, 164, 179.
    return {n, n + 15, n + 30, n + 45};
}
Cells lying(int firstColumn, int row) {
    const int n = M::cellAt(firstColumn, row);
    return {n, n + 1, n + 2, n + 3};
}

// An upright bar normally lies down on the row of its third cell, from one column to its left:
// bar(6, 9) goes to columns 5 to 8 of row 11. Column 14 uses the bottom row instead, which is why
// that bar can turn even when standing on row 1. Standing up reverses the normal case, so a bar
// lying on row 2 would need row 0 and one on row 20 would need row 21; both are refused. The candy
// that blocks a turn sits at column 7, row 3, inside the cells the bar would take.
INSTANTIATE_TEST_SUITE_P(
    Cases, TetrisRotations,
    ::testing::Values(
        RotateCase{
            "BarInColumn14LiesOnItsBottomRowInColumns12To15", 0, 0, bar(14, 9), {}, true, lying(12, 9)},
        RotateCase{
            "BarInColumn15LiesOnItsThirdRowInColumns12To15", 0, 0, bar(15, 9), {}, true, lying(12, 11)},
        RotateCase{"BarInColumn1LiesOnItsThirdRowInColumns1To4", 0, 0, bar(1, 9), {}, true, lying(1, 11)},
        RotateCase{"BarElsewhereLiesOnItsThirdRowFromTheColumnLeft", 0, 0, bar(6, 9), {}, true, lying(5, 11)},
        RotateCase{"LyingBarStandsUpRightOfItsFirstCell", 0, 1, lying(5, 11), {}, true, bar(6, 9)},
        RotateCase{"LyingBarOnRow2CannotStandBelowRow1", 0, 1, lying(5, 2), {}, false, {}},
        RotateCase{"BarInColumn14OnRow1TurnsOnTheFloor", 0, 0, bar(14, 1), {}, true, lying(12, 1)},
        RotateCase{"LyingBarOnRow20CannotStandAboveRow20", 0, 1, lying(5, 20), {}, false, {}},
        RotateCase{"ACandyInTheWayRefusesTheTurn",
                   0,
                   0,
                   bar(6, 1),
                   {"......#........", "...............", "..............."},
                   false,
                   {}},
        RotateCase{
            "TeeTurnsAQuarterAtTheRightEdge", 5, 1, {225, 239, 240, 255}, {}, true, {223, 224, 225, 239}},
        RotateCase{"HookTurnsOffTheLeftEdge", 1, 0, {122, 137, 151, 152}, {}, true, {121, 122, 123, 138}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TetrisModel, TheSquareNeverTurnsAndNoPieceMeansNothingMoves) {
    TetrisModel m;
    // Without a piece, a turn or a move is refused and a fall reports None, so callers need not
    // check for a piece first.
    EXPECT_FALSE(m.rotate());
    EXPECT_FALSE(m.shift(-1));
    EXPECT_EQ(m.fall().outcome, M::FallOutcome::None);
    ASSERT_TRUE(m.spawn(M::kSquare, 0, 0));
    EXPECT_FALSE(m.rotate());
    // The square's cells are listed column by column, each from the bottom up.
    EXPECT_EQ(m.piece(), (std::vector<int>{248, 263, 249, 264}));
}

TEST(TetrisModel, SideMovesStopAtCandiesAndAtTheEdges) {
    TetrisModel m = board({"..#............", "..#............"});
    m.placePiece(6, 0, {4, 19, 5, 20}); // square in columns 4-5, rows 1-2
    EXPECT_FALSE(m.shift(-1)) << "a candy on the left";
    EXPECT_EQ(m.piece(), (std::vector<int>{4, 19, 5, 20}));
    // Ten moves take the square from columns 4-5 to columns 14-15, so the eleventh is the first to
    // meet the edge.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(m.shift(1));
    EXPECT_FALSE(m.shift(1)) << "the right edge";
    EXPECT_EQ(picture(m, 2), "..#..........oo\n"
                             "..#..........oo\n");
}

TEST(TetrisModel, TheLeftEdgeDoesNotWrap) {
    TetrisModel l;
    // Subtracting 1 from 16 gives 15, a valid cell at the far right of row 1, so a range check
    // alone would not stop the cells above the first from wrapping.
    l.placePiece(0, 0, {1, 16, 31, 46});
    EXPECT_FALSE(l.shift(-1)) << "the left edge does not wrap to the row below";
    EXPECT_EQ(l.piece(), (std::vector<int>{1, 16, 31, 46}));
}

TEST(TetrisModel, APieceFallsUntilItRestsThenJoinsTheBoardWithItsRowsInOrder) {
    TetrisModel m = board({"......#........", "......#........"});
    ASSERT_TRUE(m.spawn(5, 4, 0)); // tee: (8,17) (7,18) (8,18) (9,18)
    // The loop ends on the call that lands the piece, so steps counts only the moves: the arms go
    // from row 18 to row 3. That last call also turns the piece into landed candies, which is why
    // no piece is left afterwards.
    int steps = 0;
    while (m.fall().outcome == M::FallOutcome::Moved) ++steps;
    EXPECT_EQ(steps, 15) << "the tee's arm rests on the candy in column 7, row 2";
    EXPECT_FALSE(m.hasPiece());
    EXPECT_EQ(picture(m, 4), "...............\n"
                             "......###......\n"
                             "......##.......\n"
                             "......#........\n");
    EXPECT_EQ(m.landed().at(M::cellAt(8, 3)), 4) << "the piece's colour";

    TetrisModel floor;
    floor.placePiece(0, 1, lying(3, 1));
    const M::Fall f = floor.fall();
    EXPECT_EQ(f.outcome, M::FallOutcome::Landed) << "row 1 is the floor";
    // All four cells lie in row 1, yet the row is reported once; the upright bar below reports its
    // four rows from the bottom up.
    EXPECT_EQ(f.touchedRows, (std::vector<int>{1}));
    TetrisModel upright;
    upright.placePiece(0, 0, bar(3, 1));
    EXPECT_EQ(upright.fall().touchedRows, (std::vector<int>{1, 2, 3, 4}));
}

TEST(TetrisModel, RowPointsGrowWithTheRowsClearedAtOnce) {
    // Each further row adds 10 more than the one before: 10, 10 + 20 = 30, 30 + 30 = 60, 60 + 40 =
    // 100.
    EXPECT_EQ(M::rowPoints(1), 10);
    EXPECT_EQ(M::rowPoints(2), 30);
    EXPECT_EQ(M::rowPoints(3), 60);
    EXPECT_EQ(M::rowPoints(4), 100);
}

TEST(TetrisModel, RowsThreeAndFiveClearAndTheCandiesAboveDropOncePerClearedRowBelow) {
    TetrisModel m = board({
        "#..............", // row 7
        ".#.............", // row 6
        "###############", // row 5
        "..#............", // row 4
        "###############", // row 3
        "...#...........", // row 2
        "....#..........", // row 1
    });
    // The result keeps the order asked for and leaves out rows that are not full, here 4 and 6.
    const std::vector<int> full = m.fullRows({5, 4, 3, 6});
    EXPECT_EQ(full, (std::vector<int>{5, 3}));
    const std::vector<int> cleared = m.clearRows(full);
    ASSERT_EQ(cleared.size(), 30u);
    EXPECT_EQ(cleared.front(), M::cellAt(1, 5)) << "row by row in the order given, left to right";
    EXPECT_EQ(cleared.back(), M::cellAt(15, 3));
    // The cleared rows are handed over again once they are empty, higher row first. Row 5 lets
    // rows 6 and 7 down by one; row 3 then lowers them again together with row 4.
    const std::vector<M::CellMove> moves = m.dropRows(full);
    EXPECT_EQ(picture(m, 7), "...............\n"
                             "...............\n"
                             "#..............\n"
                             ".#.............\n"
                             "..#............\n"
                             "...#...........\n"
                             "....#..........\n")
        << "above row 5 two rows lower, row 4 one row lower";
    // The candy at row 6 falls to 5 and then to 4, but appears as a single move from 6 to 4. Row 4
    // comes last because only the second cleared row moves it.
    const std::vector<M::CellMove> want = {{M::cellAt(2, 6), M::cellAt(2, 4)},
                                           {M::cellAt(1, 7), M::cellAt(1, 5)},
                                           {M::cellAt(3, 4), M::cellAt(3, 3)}};
    EXPECT_EQ(moves, want) << "one entry per moved candy, to its last cell";
}

TEST(TetrisModel, NothingAboveAClearedRowMovesNothing) {
    TetrisModel m = board({"###############", "#.#............"});
    const std::vector<int> full = m.fullRows({2, 1});
    EXPECT_EQ(full, (std::vector<int>{2}));
    m.clearRows(full);
    // The two candies of row 1 lie below the cleared row 2, so they stay where they are.
    EXPECT_TRUE(m.dropRows(full).empty());
    EXPECT_EQ(m.landed().size(), 2u);
}

TEST(TetrisModel, TheGameEndsWhenACandyRestsAboveRow16) {
    TetrisModel m;
    // Cell 240 is the last of row 16 and 241 the first of row 17, so the two calls stand on either
    // side of the limit.
    m.putLanded(240, 0);
    EXPECT_EQ(m.afterSettling(), M::Next::NewPiece);
    m.putLanded(241, 0);
    EXPECT_EQ(m.afterSettling(), M::Next::GameOver);
    // A timer at 0 makes a raise due, which shows that the end of the game is decided first.
    m.setRaiseTimer(0);
    EXPECT_EQ(m.afterSettling(), M::Next::GameOver) << "the end comes before a raise";
}

TEST(TetrisModel, ABlockedBirthCellEndsTheGameInsteadOfStackingTwoCandies) {
    TetrisModel m;
    // The bar is born on 248, 263, 278 and 293, so only its second cell is blocked. One taken cell
    // refuses the whole birth, and the landed candy keeps its colour.
    m.putLanded(263, 2); // (8, 18)
    EXPECT_FALSE(m.spawn(0, 1, 0));
    EXPECT_FALSE(m.hasPiece());
    EXPECT_EQ(m.landed().at(263), 2);
    EXPECT_TRUE(m.spawn(0, 1, 1)) << "one column right is free";
}

TEST(TetrisModel, TheRaiseLiftsEveryCandyOneRowAndAddsABottomRowInDistinctColumns) {
    TetrisModel m = board({"....#..........", "#.............#"});
    m.setRaiseTimer(0);
    EXPECT_EQ(m.afterSettling(), M::Next::Raise);
    // Asking for the next step is not a pure query: the call that answers Raise also sets the
    // timer back to its full time.
    EXPECT_FLOAT_EQ(m.raiseTimer(), M::kRaiseSeconds) << "the raise restarts its timer";
    const std::vector<M::CellMove> moves = m.raiseStack();
    // The highest cells go first so that a target is already free: with candies on both 1 and 16,
    // the one on 16 has to reach 31 before the one on 1 can take its place.
    const std::vector<M::CellMove> want = {{20, 35}, {15, 30}, {1, 16}};
    EXPECT_EQ(moves, want) << "from the top down";
    // Five draws: index 0 takes column 1, then index 13 the last of the 14 left (15), and so on.
    const std::vector<M::RowCandy> placed = m.addBottomRow({{1, 0}, {2, 13}, {3, 0}, {4, 5}, {5, 5}});
    EXPECT_EQ(picture(m, 3), "....#..........\n"
                             "#.............#\n"
                             "##.....##.....#\n");
    std::vector<int> cells;
    for (auto c : placed) cells.push_back(c.cell);
    // Each index counts in the columns still free. After 1, 15 and 2 are taken, 3 to 14 remain and
    // index 5 is column 8; with 8 gone, index 5 is column 9. The result keeps the order of the
    // draws.
    EXPECT_EQ(cells, (std::vector<int>{1, 15, 2, 8, 9}));
    EXPECT_EQ(m.landed().at(15), 2);
    EXPECT_TRUE(m.fullRows({1}).empty());
}

TEST(TetrisModel, AnEmptyWellRaisesNothingAndGetsOnlyTheNewRow) {
    TetrisModel m;
    EXPECT_TRUE(m.raiseStack().empty());
    std::vector<M::RowDraw> draws;
    // After i draws, 15 - i columns are left, so index 14 - i is always the last one and the row
    // fills from column 15 down to column 5. The remainder by 10 keeps the colours in 0 to 9.
    for (int i = 0; i < M::kMaxRowCandies; ++i) draws.push_back({i % 10, 14 - i});
    EXPECT_EQ(m.addBottomRow(draws).size(), 11u);
    EXPECT_EQ(m.landed().size(), 11u);
    EXPECT_EQ(picture(m, 1), "....###########\n");
}

TEST(TetrisModel, TheFallTimerStepsAtTheNormalOrFastIntervalAndDropsTheRemainder) {
    TetrisModel m;
    ASSERT_TRUE(m.spawn(0, 0, 0));
    int frames = 0;
    while (!m.tickFall(1.0f / 60)) ++frames;
    // The loop counts the frames without a step, and the one added is the frame that steps: 0.8 *
    // 60 = 48. One frame of tolerance allows for rounding in the repeated subtraction.
    EXPECT_NEAR(frames + 1, 48, 1) << "0.8 s of frames";
    EXPECT_FLOAT_EQ(m.fallTimer(), M::kNormalFallSeconds) << "the remainder below 0 is dropped";
    // A fast drop makes the very next tick step. After that, one frame of about 0.0167 s is short
    // of 0.02 s, so the second tick gives nothing and the third steps.
    m.dropFast();
    EXPECT_TRUE(m.tickFall(1.0f / 60)) << "the next tick steps";
    EXPECT_FALSE(m.tickFall(1.0f / 60));
    EXPECT_TRUE(m.tickFall(1.0f / 60)) << "then every 0.02 s";
    EXPECT_TRUE(m.fastDrop());
    // The piece is brought down by direct calls to fall, without the timer, until it lands; only
    // then is there room for the next birth, which resets the pace.
    m.fall();
    while (m.fall().outcome == M::FallOutcome::Moved) {
    }
    ASSERT_TRUE(m.spawn(1, 0, 0));
    EXPECT_FALSE(m.fastDrop()) << "the next piece falls at the normal pace";
    EXPECT_FLOAT_EQ(m.fallTimer(), M::kNormalFallSeconds);
}

TEST(TetrisModel, TheRaiseTimerCountsDownToZeroAndStops) {
    TetrisModel m;
    // After 119.5 s the raise is not yet due; the next second takes the timer past zero. It may
    // stop a little below zero and then stays at exactly that value.
    m.tickRaise(119.5f);
    EXPECT_EQ(m.afterSettling(), M::Next::NewPiece);
    m.tickRaise(1);
    EXPECT_LE(m.raiseTimer(), 0);
    const float stopped = m.raiseTimer();
    m.tickRaise(1);
    EXPECT_EQ(m.raiseTimer(), stopped) << "nothing counts below zero";
    EXPECT_EQ(m.afterSettling(), M::Next::Raise);
}

TEST(TetrisModel, TheHoldRepeatsAfterTwoTenthsOfASecondAndLeftWins) {
    tg::TetrisHold hold;
    hold.left = hold.right = true;
    // The loop counts the calls that return 0. The seventh brings the sum from 0.18 to 0.21 and
    // still returns 0; the eighth returns a move and ends the loop.
    int calls = 0;
    while (hold.repeat(0.03f) == 0) ++calls;
    EXPECT_EQ(calls, 7) << "0.21 s gathered in seven calls";
    EXPECT_EQ(hold.repeat(0.03f), -1);
    hold.left = false;
    // Letting go of left does not restart the wait: right, still held, repeats on the next call.
    // Only the reset below brings back a call that returns 0.
    EXPECT_EQ(hold.repeat(0.03f), 1);
    hold.reset();
    EXPECT_EQ(hold.repeat(0.03f), 0);
}

TEST(TetrisModel, MovesAreReadFromTheirNames) {
    EXPECT_EQ(tg::parseTetrisMove("left"), tg::TetrisMove::Left);
    EXPECT_EQ(tg::parseTetrisMove("right"), tg::TetrisMove::Right);
    EXPECT_EQ(tg::parseTetrisMove("rotate"), tg::TetrisMove::Rotate);
    EXPECT_EQ(tg::parseTetrisMove("xuan_zhuan"), tg::TetrisMove::Rotate);
    EXPECT_EQ(tg::parseTetrisMove("down"), tg::TetrisMove::Drop);
    // Names must match in full, including case: a capital, a trailing space or an added number
    // each give None.
    for (const char* bad : {"", "Left", "left ", "up", "drop 3"})
        EXPECT_EQ(tg::parseTetrisMove(bad), tg::TetrisMove::None) << bad;
    EXPECT_STREQ(tg::tetrisMoveName(tg::TetrisMove::Rotate), "rotate");
}

} // namespace
