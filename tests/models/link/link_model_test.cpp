// The link game's rules without nodes: the grid, the tap's cell, the deal, the path search and its choice,
// the dead-board check, the spread and one tap.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>

#include "games/link/model/LinkModel.h"

namespace {

using tg::LinkModel;
using tg::TapOutcome;
using Path = LinkModel::Path;

// Boards are pictures of the playable cells, top row (8) first: '.' empty, 'a' to 't' kinds 0 to 19.
LinkModel board(const char* picture) {
    std::optional<LinkModel> m = LinkModel::fromPicture(picture);
    EXPECT_TRUE(m.has_value()) << "bad picture:\n" << picture;
    return m.value_or(LinkModel());
}

int cell(int column, int row) { return LinkModel::cellAt(column, row); }

// A full board on which no pair links: no equal neighbours, no two equal tiles along one side.
constexpr const char* kDeadBoard = R"(
kmacegi
jlnbdfh
ikmaceg
hjlnbdf
gikmace
fhjlnbd
egikmac
dfhjlnb
)";

// --- The grid ---

struct CellRow {
    int cell, column, row;
    float x, y;
    bool playable;
};
class LinkGridTest : public ::testing::TestWithParam<CellRow> {};

TEST_P(LinkGridTest, NumberColumnRowCentreAndRing) {
    const CellRow& c = GetParam();
    EXPECT_EQ(LinkModel::column(c.cell), c.column);
    EXPECT_EQ(LinkModel::row(c.cell), c.row);
    EXPECT_EQ(LinkModel::cellAt(c.column, c.row), c.cell);
    EXPECT_FLOAT_EQ(LinkModel::centreX(c.cell), c.x);
    EXPECT_FLOAT_EQ(LinkModel::centreY(c.cell), c.y);
    EXPECT_EQ(LinkModel::isPlayable(c.cell), c.playable);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LinkGridTest,
    ::testing::Values(CellRow{1, 0, 0, -225, -253.125f, false}, CellRow{9, 8, 0, 225, -253.125f, false},
                      CellRow{10, 0, 1, -225, -196.875f, false}, CellRow{11, 1, 1, -168.75f, -196.875f, true},
                      CellRow{41, 4, 4, 0, -28.125f, true}, CellRow{80, 7, 8, 168.75f, 196.875f, true},
                      CellRow{81, 8, 8, 225, 196.875f, false}, CellRow{90, 8, 9, 225, 253.125f, false}),
    [](const auto& info) { return "cell" + std::to_string(info.param.cell); });

TEST(LinkGrid, FiftySixPlayableCellsInOrderAndNeighboursNeverWrap) {
    const auto& cells = LinkModel::playableCells();
    EXPECT_EQ(cells.front(), 11);
    EXPECT_EQ(cells.back(), 80);
    EXPECT_TRUE(std::is_sorted(cells.begin(), cells.end()));
    for (int n : cells) EXPECT_TRUE(LinkModel::isPlayable(n)) << n;

    // Left, up, right, down; off the grid at every edge, never into the next row.
    EXPECT_EQ(LinkModel::neighbour(41, 0), 40);
    EXPECT_EQ(LinkModel::neighbour(41, 1), 50);
    EXPECT_EQ(LinkModel::neighbour(41, 2), 42);
    EXPECT_EQ(LinkModel::neighbour(41, 3), 32);
    EXPECT_EQ(LinkModel::neighbour(36, 2), LinkModel::kNoCell) << "column 8 of row 3 is not next to row 4";
    EXPECT_EQ(LinkModel::neighbour(37, 0), LinkModel::kNoCell);
    EXPECT_EQ(LinkModel::neighbour(5, 3), LinkModel::kNoCell);
    EXPECT_EQ(LinkModel::neighbour(86, 1), LinkModel::kNoCell);
}

struct TapRow {
    const char* name;
    float dx, dy; // from the board's centre
    int cell;
};
class LinkTapCellTest : public ::testing::TestWithParam<TapRow> {};

TEST_P(LinkTapCellTest, MapsToTheCellAt56UnitsPitch) {
    const TapRow& t = GetParam();
    EXPECT_EQ(LinkModel::tapCell(t.dx, t.dy), t.cell);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, LinkTapCellTest,
    ::testing::Values(TapRow{"MiddleTile", 0, -28.125f, 41},
                      TapRow{"BottomLeftTile", -168.75f, -196.875f, 11},
                      TapRow{"TopRightTile", 168.75f, 196.875f, 80},
                      // 56 whole units into the grid is still column 0; the 57th is column 1.
                      TapRow{"PitchEdge", 56 - 253.125f, -196.875f, 10},
                      TapRow{"PastPitchEdge", 57 - 253.125f, -196.875f, 11}, TapRow{"RingBelow", 0, -250, 5},
                      TapRow{"RingAbove", 0, 250, 86}, TapRow{"LeftOfTheGrid", -300, 0, LinkModel::kNoCell},
                      TapRow{"FarRightWouldWrap", 320, 0, LinkModel::kNoCell},
                      TapRow{"FarLeftWouldWrap", -320, 0, LinkModel::kNoCell},
                      TapRow{"BelowTheGrid", 0, -290, LinkModel::kNoCell},
                      TapRow{"AboveTheGrid", 0, 290, LinkModel::kNoCell}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Pictures and the deal ---

TEST(LinkBoard, PicturesRoundTripAndBadOnesAreRefused) {
    const LinkModel m = board(kDeadBoard);
    EXPECT_EQ(m.tileCount(), 56);
    EXPECT_EQ(m.kind(cell(1, 8)), 'k' - 'a');
    EXPECT_EQ(m.kind(cell(7, 1)), 'b' - 'a');
    EXPECT_EQ("\n" + m.picture(), kDeadBoard);
    for (const char* bad :
         {"", "kmacegi\n", "kmacegij\n", "kmaceg?\n",
          "a......\n.......\n.......\n.......\n.......\n.......\n.......\n.......\n......."})
        EXPECT_FALSE(LinkModel::fromPicture(bad).has_value()) << bad;
}

TEST(LinkDeal, TwentyEightPairsOnThePlayableCellsInDrawOrder) {
    LinkModel first;
    const std::vector<int> order = first.deal([](int) { return 0; });
    ASSERT_EQ(order.size(), 56u);
    EXPECT_EQ(order[0], 11);
    EXPECT_EQ(order[55], 80);
    EXPECT_EQ(first.kind(11), 0);
    EXPECT_EQ(first.kind(13), 1);
    EXPECT_EQ(first.kind(cell(5, 6)), 19) << "pair 19 is kind 19";
    EXPECT_EQ(first.kind(80), 7) << "pair 27 is kind 7 again";

    std::mt19937 rng(7);
    LinkModel m;
    m.deal([&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); });
    std::map<int, int> perKind;
    for (int n = 1; n <= LinkModel::kCellCount; ++n)
        if (m.hasTile(n)) {
            EXPECT_TRUE(LinkModel::isPlayable(n)) << n;
            ++perKind[m.kind(n)];
        }
    EXPECT_EQ(m.tileCount(), 56);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(perKind[k], k < 8 ? 4 : 2) << "kind " << k;
}

// --- The path search ---

struct SearchRow {
    const char* name;
    const char* picture;
    int from, to;
    Path shortest; // empty with linked = false: no path at all
    bool linked;
};
class LinkSearchTest : public ::testing::TestWithParam<SearchRow> {};

TEST_P(LinkSearchTest, ShortestFirstFoundPathAndTheFastCheckAgree) {
    const SearchRow& s = GetParam();
    const LinkModel m = board(s.picture);
    const std::vector<Path> paths = m.CheckLink3(s.from, s.to);
    const Path* best = LinkModel::shortest(paths);
    ASSERT_EQ(best != nullptr, s.linked);
    if (best) {
        EXPECT_EQ(*best, s.shortest);
    }
    EXPECT_EQ(m.canLink(s.from, s.to), s.linked);
    EXPECT_EQ(m.canLink(s.to, s.from), s.linked) << "a link works both ways";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, LinkSearchTest,
    ::testing::Values(
        SearchRow{"SideBySide",
                  ".......\n.......\n.......\n.......\n.......\n..aa...\n.......\n.......\n",
                  cell(3, 3),
                  cell(4, 3),
                  {},
                  true},
        // Along the top row with tiles between: out through the ring above and back in (three segments).
        SearchRow{"OverTheTopThroughTheRing",
                  ".abcda.\nbcdefgh\n.......\n.......\n.......\n.......\n.......\n.......\n",
                  cell(2, 8),
                  cell(6, 8),
                  {cell(2, 9), cell(3, 9), cell(4, 9), cell(5, 9), cell(6, 9)},
                  true},
        // Right, down, right, up: one turn too many, and every other way is walled in.
        SearchRow{"ThreeTurnsAreRefused",
                  "ttttttt\nttttttt\nta..ttt\nttt.tat\nttt...t\nttttttt\nttttttt\nttttttt\n",
                  cell(2, 6),
                  cell(6, 5),
                  {},
                  false},
        SearchRow{"TwoTurnsAreEnough",
                  "ttttttt\nttttttt\nta..ttt\nttt.ttt\nttt.a.t\nttttttt\nttttttt\nttttttt\n",
                  cell(2, 6),
                  cell(5, 4),
                  {cell(3, 6), cell(4, 6), cell(4, 5), cell(4, 4)},
                  true},
        // Column 8 of row 3 and column 0 of row 4 are consecutive numbers, not neighbours.
        SearchRow{"NoWrapIntoTheNextRow",
                  "ttttttt\nttttttt\nttttttt\nttttttt\natttttt\nttttttb\nttttttt\nttttttt\n",
                  cell(7, 3),
                  cell(1, 4),
                  {},
                  false},
        // A straight run of two beats every way round.
        SearchRow{"FewestCells",
                  ".......\n.......\n.......\n.......\n.......\n.a..a..\n.......\n.......\n",
                  cell(2, 3),
                  cell(5, 3),
                  {cell(3, 3), cell(4, 3)},
                  true},
        // Two corners of one cell each: right is tried before down, so the corner above wins although its
        // number is higher.
        SearchRow{"EqualLengthsGoByDirectionOrder",
                  ".......\n.......\n.......\n.......\n.......\n.a.....\n..a....\n.......\n",
                  cell(2, 3),
                  cell(3, 2),
                  {cell(3, 3)},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkSearch, RecordsEverySimplePathOfAtMostThreeSegments) {
    // Two neighbours on an empty board: the direct step, and every way round through empty cells.
    const LinkModel m = board(".......\n.......\n.......\n.......\n.......\n.......\n.aa....\n.......\n");
    const std::vector<Path> paths = m.CheckLink3(cell(2, 2), cell(3, 2));
    ASSERT_FALSE(paths.empty());
    for (const Path& p : paths) {
        int turns = 0, last = -1, at = cell(2, 2);
        std::vector<int> route = p;
        route.push_back(cell(3, 2));
        for (int next : route) {
            int d = 0;
            while (d < 4 && LinkModel::neighbour(at, d) != next) ++d;
            ASSERT_LT(d, 4) << "steps are to neighbours";
            turns += d != last;
            last = d;
            at = next;
        }
        EXPECT_LE(turns, 3);
        for (int c : p) EXPECT_FALSE(m.hasTile(c));
        EXPECT_EQ(std::set<int>(p.begin(), p.end()).size(), p.size()) << "no cell twice";
    }
    EXPECT_EQ(*LinkModel::shortest(paths), Path{});
    // Going left first finds the long ways before the direct step, and all are kept.
    EXPECT_GT(paths.size(), 3u);
}

TEST(LinkSearch, FastCheckAgreesWithTheFullSearchOnRandomBoards) {
    std::mt19937 rng(2024);
    int linked = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
        LinkModel m;
        const unsigned fill = 20 + rng() % 80; // percent of the playable cells
        for (int n : LinkModel::playableCells())
            if (rng() % 100 < fill) m.setKind(n, static_cast<int>(rng() % 20));
        std::vector<int> tiles;
        for (int n : LinkModel::playableCells())
            if (m.hasTile(n)) tiles.push_back(n);
        if (tiles.size() < 2) continue;
        for (int i = 0; i < 12; ++i) {
            const int a = tiles[rng() % tiles.size()], b = tiles[rng() % tiles.size()];
            if (a == b) continue;
            const bool full = !m.CheckLink3(a, b).empty();
            ASSERT_EQ(m.canLink(a, b), full) << "from " << a << " to " << b << " on\n" << m.picture();
            (full ? linked : refused)++;
        }
    }
    EXPECT_GT(linked, 100);
    EXPECT_GT(refused, 100);
}

// --- The dead board and the spread ---

TEST(LinkDeadBoard, FirstLinkablePairInCellOrderOrNoneOnADeadBoard) {
    LinkModel m = board(kDeadBoard);
    EXPECT_FALSE(m.firstLinkablePair().has_value());
    // Two pairs made to link: the one whose first tile has the lower number is reported.
    m.setKind(cell(5, 6), m.kind(cell(4, 6)));
    m.setKind(cell(2, 3), m.kind(cell(2, 2)));
    const auto pair = m.firstLinkablePair();
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(*pair, std::pair(cell(2, 2), cell(2, 3)));
}

TEST(LinkSpread, EveryTileMovesToAPickedCellOfAllPlayableOnesKeepingItsKind) {
    LinkModel m = board(".......\n.......\n.......\n.......\n.......\n.......\n.......\n..a.b.a\n");
    // Each pick takes the last free cell: the tiles go to the top right, in order of their old cells.
    const auto moves = m.spread([](int n) { return n - 1; });
    using Move = std::pair<int, int>;
    EXPECT_EQ(moves, (std::vector<Move>{{cell(3, 1), 80}, {cell(5, 1), 79}, {cell(7, 1), 78}}));
    EXPECT_EQ(m.picture(), "....aba\n.......\n.......\n.......\n.......\n.......\n.......\n.......\n");

    LinkModel dead = board(kDeadBoard);
    std::mt19937 rng(3);
    std::map<int, int> before, after;
    for (int n : LinkModel::playableCells()) ++before[dead.kind(n)];
    dead.spread([&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); });
    for (int n : LinkModel::playableCells()) ++after[dead.kind(n)];
    EXPECT_EQ(after, before);
}

// --- One tap ---

TEST(LinkTap, SelectKeepMoveTheSelectionAndLink) {
    LinkModel m = board(".......\n.......\n.......\n.......\n.......\n.......\nb.a....\n..ab...\n");
    tg::LinkInput in;
    // Off the board or on an empty cell: nothing.
    for (int n : {0, 91, -5, cell(2, 2), cell(0, 3)})
        EXPECT_EQ(tg::tapLink(m, in, n).outcome, TapOutcome::Ignored);
    EXPECT_EQ(in.selected, LinkModel::kNoCell);

    EXPECT_EQ(tg::tapLink(m, in, cell(1, 2)).outcome, TapOutcome::Selected);
    EXPECT_EQ(tg::tapLink(m, in, cell(1, 2)).outcome, TapOutcome::Kept);
    EXPECT_EQ(tg::tapLink(m, in, cell(3, 2)).outcome, TapOutcome::Selected) << "another kind";
    EXPECT_EQ(in.selected, cell(3, 2));

    const tg::TapResult link = tg::tapLink(m, in, cell(3, 1));
    EXPECT_EQ(link.outcome, TapOutcome::Linked);
    EXPECT_EQ(link.line, (Path{cell(3, 2), cell(3, 1)}));
    EXPECT_FALSE(m.hasTile(cell(3, 2)));
    EXPECT_FALSE(m.hasTile(cell(3, 1)));
    EXPECT_EQ(in.selected, LinkModel::kNoCell);
    EXPECT_EQ(m.tileCount(), 2);
}

TEST(LinkTap, AnEqualTileThatCannotBeReachedBecomesTheSelection) {
    LinkModel m = board("ttttttt\nttttttt\nta..ttt\nttt.tat\nttt...t\nttttttt\nttttttt\nttttttt\n");
    tg::LinkInput in;
    tg::tapLink(m, in, cell(2, 6));
    const tg::TapResult r = tg::tapLink(m, in, cell(6, 5));
    EXPECT_EQ(r.outcome, TapOutcome::Selected);
    EXPECT_EQ(in.selected, cell(6, 5));
    EXPECT_EQ(m.tileCount(), 56 - 6);
}

TEST(LinkMove, TapTextParsesOnlyCellsOfTheGrid) {
    EXPECT_EQ(tg::parseLinkMove("tap 1"), 1);
    EXPECT_EQ(tg::parseLinkMove("tap 90"), 90);
    EXPECT_EQ(tg::parseLinkMove(tg::linkMoveText(41)), 41);
    for (const char* bad :
         {"", "tap", "tap ", "tap 0", "tap 91", "tap -3", "tap 4x", "tap 4 5", "tip 4", " tap 4"})
        EXPECT_FALSE(tg::parseLinkMove(bad).has_value()) << '"' << bad << '"';
}

} // namespace
