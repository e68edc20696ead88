// The match-three's rules without nodes: lines, the board check's list, bombs, colour bombs, the move
// patterns, the rescue, the fall with its specials, the selection and the move text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "games/match/model/MatchModel.h"
#include "tests/models/candy/BoardPicture.h"

namespace {

using tg::MatchModel;
using namespace tg::candy;

using Script = candytest::ScriptedDraws<>;

// A filler kind (4..7) with no line and no move anywhere; pictures use kinds a..d so they never join it.
int filler(int cell) { return 4 + (column(cell) + 2 * row(cell)) % 4; }

// A board whose bottom rows are the picture (top line first; a..h kinds 0..7, C colour bomb, B bomb,
// . empty), the rows above it filler.
MatchModel board(const std::vector<std::string>& picture) {
    // Capitals are tested before the subtraction, since ch - 'a' gives a kind only for lower-case
    // letters: 'c' - 'a' is 2, while 'C' has to become the colour bomb.
    MatchModel m;
    candytest::layPicture(
        m, picture,
        [](char ch) { return ch == 'C'   ? tg::kColourBombKind
                             : ch == 'B' ? tg::kBombKind
                                         : ch - 'a'; },
        filler);
    return m;
}

// The bottom rows of a board as a picture (filler shown as '-').
std::string picture(const MatchModel& m, int rows) {
    std::string out;
    // Rows count up from 0 at the bottom, so the loop runs downwards to put the top line first,
    // the same way round as the pictures given to board().
    for (int r = rows - 1; r >= 0; --r) {
        for (int c = 1; c <= kColumns; ++c) {
            const int cell = cellAt(r, c);
            const int k = m.kind(cell);
            // Emptiness is settled before the kind is looked at, so a kind left behind in an empty
            // cell never shows. The '-' stands only for a filler kind in its own cell: a filler
            // candy that lands where the pattern wants another kind shows as its letter, 'e' to
            // 'h'.
            out += !m.hasCandy(cell)             ? '.'
                   : k == tg::kColourBombKind    ? 'C'
                   : k == tg::kBombKind          ? 'B'
                   : k >= 4 && k == filler(cell) ? '-'
                                                 : static_cast<char>('a' + k);
        }
        out += '\n';
    }
    return out;
}

// Takes a copy, so the caller's list keeps its order. Sorting does not remove repeats, so a cell
// listed twice still fails the comparison.
std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The other tests lean on this: a line or move they find must come from the cells they laid. Along
// a row the filler kind changes by one and up a column by two, so cells 1, 2, 9 and 17 hold 5, 6,
// 7 and 5, and no two neighbours are equal.
TEST(MatchModel, TheFillerHasNoLineAndNoMove) {
    const MatchModel m = board({});
    EXPECT_TRUE(m.linesOnBoard().empty());
    EXPECT_FALSE(m.hasMove());
}

// Cells are numbered from 1 at the bottom left, eight to a row, so the cell above n is n + 8. The
// others leave out the checked cell itself.
struct LineCase {
    const char* name;
    std::vector<std::string> picture;
    int cell;
    std::vector<int> others; // in scan order
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class Lines : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines, CheckSameCabdyAppendsTheOtherCellsOfEachLineOfThree) {
    const LineCase& c = GetParam();
    const MatchModel m = board(c.picture);
    // The 99 is no cell of the board; it stands for what an earlier call left in the list, and is
    // dropped again before the comparison.
    std::vector<int> out{99}; // appended to, never cleared
    m.CheckSameCabdy(&out, c.cell);
    out.erase(out.begin());
    EXPECT_EQ(out, c.others);
}

// The expected order is left, right, up, down, each arm from the nearest cell outwards: from cell
// 18 at the T's crossing that gives 17, 19, 10, 2. Only lines through the checked cell count, so
// from the foot, cell 2, the bar's ends 17 and 19 are absent. In RowsDoNotWrap cells 7, 8 and 9
// have consecutive numbers, but 9 starts the next row.
INSTANTIATE_TEST_SUITE_P(
    Cases, Lines,
    ::testing::Values(
        LineCase{"ThreeInARowFromTheMiddle", {"bcaaab.."}, 4, {3, 5}},
        LineCase{"LeftPartFirstNearestFirst", {"baaaab.."}, 4, {3, 2, 5}},
        LineCase{"TwoAreNoLine", {"aab....."}, 1, {}},
        LineCase{"RowsDoNotWrap", {"a.......", "......aa"}, 8, {}},
        LineCase{"AnEmptyCellBreaksALine", {"aa.a...."}, 1, {}},
        LineCase{"VerticalUpThenDown", {"a.......", "a.......", "a.......", "a......."}, 9, {17, 25, 1}},
        LineCase{"LShapeGivesBothArms", {"a.......", "a.......", "aaa....."}, 1, {2, 3, 9, 17}},
        LineCase{"TShapeFromItsFoot", {"aaa.....", ".a......", ".a......"}, 2, {10, 18}},
        LineCase{"TShapeFromItsCrossing", {"aaa.....", ".a......", ".a......"}, 18, {17, 19, 10, 2}},
        LineCase{"ColourBombsLineUpLikeAnyKind", {"CCCd...."}, 1, {2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchModel, TheBoardCheckListsEveryLineOnceSoLinesClearedTogetherScoreMore) {
    const MatchModel apart = board({
        "a.......",
        "a.......",
        "a...bbb.",
    });
    const std::vector<int> list = apart.linesOnBoard();
    EXPECT_EQ(sorted(list), (std::vector<int>{1, 5, 6, 7, 9, 17}));
    // Six cells in one batch earn 5 + 6 + 7 + 8 + 9 + 10 = 45, while two batches of three would
    // earn 18 each.
    EXPECT_EQ(tg::batchPoints(static_cast<int>(list.size())), 45) << "not 18 + 18";

    const MatchModel t = board({
        "aaa.....",
        ".a......",
        ".a......",
    });
    // Cell 18 lies on both the bar and the stem but may appear only once; a repeat would raise the
    // batch from five cells to six and so its points from 35 to 45.
    EXPECT_EQ(sorted(t.linesOnBoard()), (std::vector<int>{2, 10, 17, 18, 19}));
}

TEST(MatchModel, BatchPointsAreFivePlusSixAndSoOn) {
    // The n-th candy of a batch is worth n + 4, which sums to n * (n + 9) / 2: for 17 that is 17 *
    // 26 / 2 = 221.
    const std::pair<int, int> rows[] = {{1, 5}, {3, 18}, {4, 26}, {5, 35}, {6, 45}, {17, 221}, {26, 455}};
    for (auto [n, points] : rows) EXPECT_EQ(tg::batchPoints(n), points) << n;
}

TEST(MatchModel, ABombInTheBottomRowClearsTheRowAndItsColumn) {
    const MatchModel one = board({"..B....."});
    std::vector<int> want{1, 2, 3, 4, 5, 6, 7, 8};
    // The bomb's own cell 3 is already in the row, so the column starts at 11 and adds nine cells
    // up to 75, making 17. The comparison also fixes the order: the row first, then the column
    // upwards.
    for (int c = 11; c <= 75; c += 8) want.push_back(c);
    EXPECT_EQ(one.bombCells(), want);
    EXPECT_EQ(tg::batchPoints(17), 221);

    const MatchModel two = board({"..B..B.."});
    // The two bombs share the bottom row, which counts once: 8 cells and two columns of 9 more
    // make 26.
    EXPECT_EQ(two.bombCells().size(), 26u);

    // The picture's first line is the upper one, so this bomb lies in cell 11, one row too high to
    // go off.
    EXPECT_TRUE(board({"..B.....", "........"}).bombCells().empty()) << "only in the bottom row";
}

TEST(MatchModel, AColourBombTakesEveryCandyOfTheOtherKind) {
    MatchModel m = board({
        "a...a...",
        "Cab..Bb.",
    });
    // The colour bomb first, then every other candy of the other cell's kind, the other cell included.
    EXPECT_EQ(m.colourBombCells(2, 1), (std::vector<int>{1, 2, 9, 13}));
    EXPECT_EQ(m.colourBombCells(1, 3), (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(m.colourBombCells(1, 6), (std::vector<int>{1, 6})) << "bombs go without going off";
    // Cells 2 and 3 hold kinds a and b; with no colour bomb in the pair there is nothing to take.
    EXPECT_TRUE(m.colourBombCells(2, 3).empty());
    // Cell 4 is empty in the picture, so the second colour bomb goes in without a take() first.
    m.place(4, tg::kColourBombKind);
    EXPECT_EQ(m.colourBombCells(1, 4), (std::vector<int>{1, 4})) << "two colour bombs take each other";
}

class Patterns : public ::testing::TestWithParam<int> {};

// For every cell in a row's ranges the two other cells lie on the board; the pattern is found, and making
// its move completes a line through the moved candy.
TEST_P(Patterns, EachRowIsAMoveThatCompletesALine) {
    const tg::MovePattern& p = tg::kMovePatterns[GetParam()];
    for (int r = p.rowMin; r <= p.rowMax; ++r)
        for (int c = p.colMin; c <= p.colMax; ++c) {
            // The three offsets are the two resting candies and the cell the moved candy goes to.
            // Rows are checked from 0 and columns from 1, as cellAt() counts them.
            for (auto [dr, dc] : {std::pair{p.r1, p.c1}, {p.r2, p.c2}, {p.dRow, p.dCol}}) {
                ASSERT_GE(r + dr, 0);
                ASSERT_LE(r + dr, kRows - 1);
                ASSERT_GE(c + dc, 1);
                ASSERT_LE(c + dc, kColumns);
            }
        }
    // One cell in the middle of the ranges on a board of filler.
    const int r = (p.rowMin + p.rowMax) / 2, c = (p.colMin + p.colMax) / 2, cell = cellAt(r, c);
    MatchModel m = board({});
    for (int target : {cell, cellAt(r + p.r1, c + p.c1), cellAt(r + p.r2, c + p.c2)}) {
        // The filler candy has to go before the new one is placed. Kind 0 never occurs in the
        // filler, so these three cells are the only ones that can form the line.
        m.take(target);
        m.place(target, 0);
    }
    // No line may exist before the move; otherwise the one found after the exchange would prove
    // nothing about the pattern.
    ASSERT_TRUE(m.linesOnBoard().empty());
    const std::function<int(int)> kindAt = [&](int x) { return m.kind(x); };
    EXPECT_TRUE(tg::patternHolds(p, cell, kindAt));
    ASSERT_TRUE(m.hasMove());
    const int to = cellAt(r + p.dRow, c + p.dCol);
    // The search must return this very move, from the candy that travels to its target, and not
    // just some move.
    EXPECT_EQ(m.findMove(), std::make_pair(cell, to));
    m.exchange(cell, to);
    std::vector<int> line;
    m.CheckSameCabdy(&line, to);
    // The list leaves out the moved candy, so two entries mean a line of exactly three.
    EXPECT_EQ(line.size(), 2u);
}

// Range() excludes its end, so this runs rows 0 to 15; a row added to the table is tested only
// once the end is raised.
INSTANTIATE_TEST_SUITE_P(Table, Patterns, ::testing::Range(0, 16),
                         [](const auto& info) { return "Row" + std::to_string(info.param); });

TEST(MatchModel, TheRescueMakesAColourBombAndPicksAFullCellWhenTheDrawnOneIsEmpty) {
    MatchModel m = board({});
    Script draw{{37}};
    EXPECT_EQ(m.rescue(std::ref(draw)), 37);
    EXPECT_EQ(m.kind(37), tg::kColourBombKind);
    EXPECT_TRUE(m.hasMove()) << "a colour bomb always counts as a move";

    MatchModel gaps = board({"..a....."});
    for (int c = 1; c <= kCellCount; ++c)
        if (c != 3 && c != 40) gaps.take(c);
    // The first draw names a cell directly, and 5 is empty. The second is an index from 0 into the
    // full cells, here 3 and 40, so 1 gives 40.
    Script again{{5, 1}};
    EXPECT_EQ(gaps.rescue(std::ref(again)), 40) << "cell 5 is empty: the second of the two full cells";

    MatchModel empty;
    Script any{{1, 0}};
    EXPECT_EQ(empty.rescue(std::ref(any)), kNoCell);
}

TEST(MatchModel, TheFallDropsEachColumnAndSpawnsOnTopKeepingStaleKinds) {
    MatchModel m = board({
        "a.......",
        ".b......",
        "..c.....",
    });
    for (int cell = 25; cell <= 80; ++cell) m.take(cell); // only the picture's rows keep candies
    // The candy's number is kept to show later that the same candy arrived in cell 1, and not a
    // new one of the same kind.
    const int candyOfA = m.cell(17).candy;
    Script kinds{{}}; // every spawn draws kind 0
    const std::vector<MatchModel::Fall> falls = m.fall(0, std::ref(kinds));
    EXPECT_EQ(m.cell(1).candy, candyOfA);
    EXPECT_EQ(picture(m, 3), "aaaaaaaa\n"
                             "aaaaaaaa\n"
                             "abcaaaaa\n");
    // Column 1: the a falls two cells, then its source and the cells above are new candies.
    ASSERT_GE(falls.size(), 2u);
    EXPECT_EQ(falls[0].to, 1);
    EXPECT_EQ(falls[0].from, 17);
    EXPECT_EQ(falls[1].to, 9);
    EXPECT_EQ(falls[1].from, kNoCell);
    // The busy list holds one entry for each use of a cell, so repeats matter and it must not be
    // treated as a set.
    EXPECT_EQ(std::count(m.busy().begin(), m.busy().end(), 1), 1);
    EXPECT_EQ(std::count(m.busy().begin(), m.busy().end(), 17), 2) << "source of one move, target of a spawn";
    EXPECT_TRUE(m.fall(0, std::ref(kinds)).empty()) << "a full board starts nothing";

    MatchModel swapping = board({"a......."});
    swapping.take(1);
    swapping.addSwap(2, 3);
    // The swap covers cells 2 and 3 only, yet it holds back the whole board: column 1 and columns
    // 4 to 8 have gaps too and must not start falling.
    EXPECT_TRUE(swapping.fall(0, std::ref(kinds)).empty()) << "the fall waits for the swap";
    EXPECT_FALSE(swapping.hasCandy(1));
}

TEST(MatchModel, SpecialsComeOncePer1000PointsAndTheListGrowsPer3000) {
    MatchModel m;
    Script start{{0, 0, 0, 0, 0, 0}};
    m.pictures().chooseStart(std::ref(start));
    // std::ref makes the four calls share one script, so they use up 3, 0, 2 and 1 in turn. The
    // specials come at 1000 and 2500; 1999 is only 999 after the first, so its draw is an ordinary
    // kind.
    Script d{{3, 0, 2, 1}};
    EXPECT_EQ(m.spawnKind(999, std::ref(d)), 3);
    EXPECT_EQ(m.spawnKind(1000, std::ref(d)), tg::kColourBombKind) << "drawn 0";
    EXPECT_EQ(m.spawnKind(1999, std::ref(d)), 2) << "counted from the last special's score";
    EXPECT_EQ(m.spawnKind(2500, std::ref(d)), tg::kBombKind) << "drawn 1";
    EXPECT_EQ(m.pictures().inPlay().size(), 6u);
    // At 3000 only 500 points have passed since the special at 2500. Kind 6 can be drawn only from
    // a list of seven, as six pictures give kinds 0 to 5.
    Script grow{{0, 6}};
    EXPECT_EQ(m.spawnKind(3000, std::ref(grow)), 6) << "a special is not due; the seventh picture is";
    EXPECT_EQ(m.pictures().inPlay().size(), 7u);
}

struct SelectCase {
    const char* name;
    int selectedBefore, pressed, releasedOn;
    tg::MatchSelection::Outcome outcome;
    int selectedAfter;
};
void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class Selection : public ::testing::TestWithParam<SelectCase> {};

TEST_P(Selection, TapAndDragPickOrSwap) {
    const SelectCase& c = GetParam();
    MatchModel m = board({});
    // Cell 30 is busy in every case, but only the cases that name it are affected.
    m.addBusy(30);
    tg::MatchSelection s{c.selectedBefore, -1};
    // A tap is a press and a release on the same cell, and a drag releases on another, so began()
    // has to come before ended().
    s.began(c.pressed, m);
    EXPECT_EQ(s.ended(c.releasedOn, m).outcome, c.outcome);
    EXPECT_EQ(s.selected, c.selectedAfter);
}

using O = tg::MatchSelection::Outcome;
// From cell 20 the neighbours used are 21 beside it and 28 above it, while 29 is diagonal. Cells
// 24 and 25 are consecutive numbers but end one row and start the next. A swap clears the
// selection to -1; a refused one leaves it as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selection,
    ::testing::Values(SelectCase{"FirstTapSelects", -1, 20, 20, O::Select, 20},
                      SelectCase{"TheSameCandyStaysSelected", 20, 20, 20, O::Nothing, 20},
                      SelectCase{"ADiagonalTapMovesTheSelection", 20, 29, 29, O::Select, 29},
                      SelectCase{"ANeighbourTapSwaps", 20, 21, 21, O::Swap, -1},
                      SelectCase{"NoSwapAcrossARowEnd", 24, 25, 25, O::Select, 25},
                      SelectCase{"ADragOntoANeighbourSwaps", -1, 20, 28, O::Swap, -1},
                      SelectCase{"ABusyCellIsNotPicked", 22, 30, 30, O::Nothing, 22},
                      SelectCase{"NoSwapWithABusyNeighbour", 30, 31, 31, O::Nothing, 30},
                      SelectCase{"OffTheBoardPicksNothing", 20, 0, 0, O::Nothing, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MatchModel, MoveText) {
    auto tap = tg::parseMatchMove("tap 7");
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->kind, tg::MatchMove::Kind::Tap);
    EXPECT_EQ(tap->cell, 7);
    auto swap = tg::parseMatchMove("swap 12 13");
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->kind, tg::MatchMove::Kind::Swap);
    EXPECT_EQ(std::make_pair(swap->cell, swap->other), std::make_pair(12, 13));
    // The bad texts cover a missing number, one too many, a cell below 1 and an unknown word; each
    // must be refused whole, not read in part.
    for (const char* bad : {"", "tap", "tap 1 2", "swap 12", "swap 12 13 14", "swap 0 1", "jump 3"})
        EXPECT_FALSE(tg::parseMatchMove(bad)) << bad;
}

} // namespace
