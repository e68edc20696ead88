// The sliding puzzle's rules without nodes: slides and walls, taps, the solved and solvable tests, the
// shuffle, how a touch reads and the move text.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "games/jigsaw/model/JigsawBoard.h"

namespace {

using tg::JigsawBoard;
using D = JigsawBoard::eMoveDirect;

// A board from rows of tile numbers, "." for the hidden tile.
JigsawBoard board(int n, const std::string& rows) {
    // Rows run from the top and tiles from the left, so the n-th word of the text is the tile at
    // position n, counted from 1.
    std::vector<int> tiles;
    std::string word;
    // Turns the collected characters into one tile. The hidden tile is stored as the highest
    // number, so "." becomes 9 on a 3 x 3 board and 16 on a 4 x 4 one. An empty word is skipped,
    // so two separators in a row add no tile.
    auto flush = [&] {
        if (word.empty()) return;
        tiles.push_back(word == "." ? n * n : std::stoi(word));
        word.clear();
    };
    for (char c : rows) {
        if (c == ' ' || c == '\n')
            flush();
        else
            word += c;
    }
    // The last word has no separator after it when the text ends without a newline, as in the
    // one-line boards below.
    flush();
    auto b = JigsawBoard::fromTiles(n, tiles);
    // A refused board fails the test here but does not stop it. The fallback on the next line only
    // gives the caller a board of the right size to go on with.
    EXPECT_TRUE(b.has_value()) << rows;
    return b ? *b : JigsawBoard(n);
}

struct SlideCase {
    const char* name;
    const char* before;
    // The way the tile travels, not the gap: with the gap in the middle, kSlideUp lifts the tile
    // from the row below and the gap goes down.
    D direction;
    const char* after; // nullptr: a wall, nothing moves
};

class JigsawSlides : public ::testing::TestWithParam<SlideCase> {};

TEST_P(JigsawSlides, TheTileOnTheFarSideOfTheGapSlidesIntoIt) {
    const SlideCase c = GetParam();
    JigsawBoard b = board(3, c.before);
    // Taken before the slide, so that a wall case can show that the refused move left the board as
    // it was.
    const std::string before = b.picture();
    const int tile = b.slide(c.direction);
    if (!c.after) {
        EXPECT_EQ(tile, JigsawBoard::kNoTile);
        EXPECT_EQ(b.picture(), before);
        return;
    }
    EXPECT_NE(tile, JigsawBoard::kNoTile);
    EXPECT_EQ(b.picture(), c.after);
    // A slide also marks its tile as moved. The shuffle relies on the same flag to leave that tile
    // alone for the rest of a pass.
    EXPECT_TRUE(b.moved(tile));
}

INSTANTIATE_TEST_SUITE_P(
    Board, JigsawSlides,
    ::testing::Values(
        SlideCase{"UpBringsTheTileBelow", "1 2 3\n4 . 6\n7 5 8\n", D::kSlideUp, "1 2 3\n4 5 6\n7 . 8\n"},
        SlideCase{"DownBringsTheTileAbove", "1 2 3\n4 . 6\n7 5 8\n", D::kSlideDown, "1 . 3\n4 2 6\n7 5 8\n"},
        SlideCase{"RightBringsTheTileOnTheLeft", "1 2 3\n4 . 6\n7 5 8\n", D::kSlideRight,
                  "1 2 3\n. 4 6\n7 5 8\n"},
        SlideCase{"LeftBringsTheTileOnTheRight", "1 2 3\n4 . 6\n7 5 8\n", D::kSlideLeft,
                  "1 2 3\n4 6 .\n7 5 8\n"},
        SlideCase{"UpFromTheBottomRow", "1 2 3\n4 5 6\n7 8 .\n", D::kSlideUp, nullptr},
        SlideCase{"LeftFromTheRightColumn", "1 2 3\n4 5 6\n7 8 .\n", D::kSlideLeft, nullptr},
        // The gap at the start of a row: the tile at the end of the row above is not its left neighbour.
        SlideCase{"RightDoesNotWrapFromTheRowAbove", "1 2 3\n. 5 6\n7 8 4\n", D::kSlideRight, nullptr},
        SlideCase{"LeftDoesNotWrapIntoTheNextRow", "1 2 .\n4 5 6\n7 8 3\n", D::kSlideLeft, nullptr},
        SlideCase{"DownFromTheTopRow", ". 2 3\n4 5 6\n7 8 1\n", D::kSlideDown, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JigsawBoard, ATapSlidesOnlyATileThatTouchesTheGap) {
    // The gap is at position 4, the start of the middle row. slideFrom takes a position and
    // returns the number of the tile that moved. Position 3 is only one less than 4 but lies in
    // another row, and 0 and 10 are just outside the board.
    JigsawBoard b = board(3, "1 2 3\n. 5 6\n7 8 4\n");
    EXPECT_EQ(b.slideFrom(3), JigsawBoard::kNoTile) << "3 ends the row above the gap: not a neighbour";
    EXPECT_EQ(b.slideFrom(9), JigsawBoard::kNoTile);
    EXPECT_EQ(b.slideFrom(4), JigsawBoard::kNoTile) << "the gap itself";
    EXPECT_EQ(b.slideFrom(0), JigsawBoard::kNoTile);
    EXPECT_EQ(b.slideFrom(10), JigsawBoard::kNoTile);
    EXPECT_EQ(b.picture(), "1 2 3\n. 5 6\n7 8 4\n");
    EXPECT_EQ(b.slideFrom(5), 5);
    EXPECT_EQ(b.picture(), "1 2 3\n5 . 6\n7 8 4\n");
    // The gap is now at position 5, so tile 2 drops straight down from position 2 and the two
    // change places.
    EXPECT_EQ(b.slideFrom(2), 2);
    EXPECT_EQ(b.gap(), 2);
    EXPECT_EQ(b.positionOf(2), 5);
}

TEST(JigsawBoard, SolvedMeansEveryVisibleTileAtHome) {
    JigsawBoard b(4);
    EXPECT_TRUE(b.isSolved());
    EXPECT_EQ(b.gap(), 16);
    // From the solved board tile 15 moves right into the corner, and the opposite slide brings it
    // home again.
    b.slide(D::kSlideRight);
    EXPECT_FALSE(b.isSolved());
    b.slide(D::kSlideLeft);
    EXPECT_TRUE(b.isSolved());
    // The gap is at home here and only 7 and 8 are swapped, so looking at the gap alone would not
    // be enough.
    EXPECT_FALSE(board(3, "1 2 3\n4 5 6\n8 7 .\n").isSolved());
}

// Rank of a 3 x 3 deal (the tiles by position) among the 9! orders.
template <class Tiles> int rank9(const Tiles& tiles) {
    // kFactorial[8 - p] is the number of ways to order the tiles that come after position p.
    static constexpr int kFactorial[9] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320};
    int rank = 0;
    bool used[10] = {};
    for (int p = 0; p < 9; ++p) {
        int smaller = 0;
        // Counts the smaller tiles not yet placed. Each of them would start a block of earlier
        // orders. For 2 1 3 4 5 6 7 8 9 the first tile gives 1 * 40320 and the others 0, so the
        // rank is 40320. The solved order has rank 0 and the reversed one 362879.
        for (int j = 1; j < tiles[p]; ++j) smaller += !used[j];
        used[tiles[p]] = true;
        rank += smaller * kFactorial[8 - p];
    }
    return rank;
}

// Every deal reached by slides from solved, by a search over all of them (indexed by rank). Plain arrays:
// the search visits 181,440 deals and must stay quick under the sanitizers.
std::vector<bool> reachable3x3() {
    // One flag for each of the 9! = 362,880 orders, so a rank is always a valid index.
    std::vector<bool> seen(362880, false);
    using Deal = std::array<int, 9>;
    const Deal solved = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    seen[rank9(solved)] = true;
    std::deque<Deal> queue{solved};
    while (!queue.empty()) {
        const Deal b = queue.front();
        queue.pop_front();
        // Counted from 0 here, unlike the positions of the model, so that row and column come from
        // a plain division by 3.
        const int gap = static_cast<int>(std::find(b.begin(), b.end(), 9) - b.begin());
        const int r = gap / 3, c = gap % 3;
        // The cells above, below, left and right of the gap, with -1 where the board ends. The
        // column checks keep index 2 and index 3 from counting as neighbours.
        for (int next :
             {r > 0 ? gap - 3 : -1, r < 2 ? gap + 3 : -1, c > 0 ? gap - 1 : -1, c < 2 ? gap + 1 : -1}) {
            if (next < 0) continue;
            Deal d = b;
            std::swap(d[gap], d[next]);
            const int k = rank9(d);
            if (seen[k]) continue;
            // Marked when queued, not when taken out, so a deal reached by two routes enters the
            // queue once.
            seen[k] = true;
            queue.push_back(d);
        }
    }
    return seen;
}

TEST(JigsawBoard, TheParityRuleTellsExactlyTheDealsThatSlidesReach) {
    const std::vector<bool> reachable = reachable3x3();
    EXPECT_EQ(std::count(reachable.begin(), reachable.end(), true), 181440) << "half of 9!";
    // Every fifth order of the tiles.
    std::vector<int> tiles = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    int i = 0;
    do {
        // next_permutation goes through the orders by rank, so this keeps ranks 0, 5, 10 and so
        // on, 72,576 in all. Both answers turn up early: rank 0 is solved, while rank 5 ends in 9
        // 8 7 and cannot be reached.
        if (i++ % 5) continue;
        const bool rule = JigsawBoard::fromTiles(3, tiles)->isSolvable();
        ASSERT_EQ(rule, reachable[rank9(tiles)]) << JigsawBoard::fromTiles(3, tiles)->picture();
    } while (std::next_permutation(tiles.begin(), tiles.end()));
    // The classic on 4 x 4: two tiles swapped cannot be solved.
    EXPECT_FALSE(board(4, "1 2 3 4\n5 6 7 8\n9 10 11 12\n13 15 14 .\n").isSolvable());
    // One slide from solved: tile 15 moves left into the gap.
    EXPECT_TRUE(board(4, "1 2 3 4\n5 6 7 8\n9 10 11 12\n13 14 . 15\n").isSolvable());
    // Slides of the model keep the rule true.
    JigsawBoard b(4);
    // step * 7 % 4 runs through 0, 3, 2, 1 and repeats, so all four directions are tried. A slide
    // into a wall changes nothing and the rule has to hold then too.
    for (int step = 0; step < 200; ++step) {
        b.slide(static_cast<D>(step * 7 % 4));
        ASSERT_TRUE(b.isSolvable()) << b.picture();
    }
}

TEST(JigsawBoard, ShuffleCandidatesGoBelowRightAboveLeftAndSkipTilesMovedInThePass) {
    JigsawBoard b = board(3, "1 2 3\n4 . 6\n7 5 8\n");
    // The candidates are positions, not tile numbers: position 8 holds tile 5. shuffleMove takes
    // an index into this list, so 1 means position 6.
    EXPECT_EQ(b.shuffleCandidates(), (std::vector<int>{8, 6, 2, 4}));
    ASSERT_TRUE(b.shuffleMove(1)); // tile 6 comes left
    EXPECT_EQ(b.gap(), 6);
    EXPECT_EQ(b.shuffleCandidates(), (std::vector<int>{9, 3})) << "tile 6 has moved in this pass";
    // Position 5 holds tile 6, which has just moved. Clearing the flags starts a new pass and
    // makes it a candidate again, last in the list because it is on the left.
    b.clearMoved();
    EXPECT_EQ(b.shuffleCandidates(), (std::vector<int>{9, 3, 5}));
    JigsawBoard corner(3);
    EXPECT_EQ(corner.shuffleCandidates(), (std::vector<int>{6, 8}));
}

TEST(JigsawBoard, APassNeverMovesATileTwice) {
    JigsawBoard b(5);
    std::vector<int> movedTiles;
    unsigned seed = 7;
    // The loop ends because each move uses up one of the 24 visible tiles for this pass.
    while (true) {
        const auto c = b.shuffleCandidates();
        if (c.empty()) break;
        // A fixed generator makes the same picks on each run. Unsigned overflow wraps by
        // definition, and the upper bits are used because the low ones repeat after a few steps.
        seed = seed * 1103515245u + 12345u;
        const int i = static_cast<int>((seed >> 16) % c.size());
        // Read before the move, since afterwards this position holds the gap.
        movedTiles.push_back(b.tileAt(c[i]));
        ASSERT_TRUE(b.shuffleMove(i));
    }
    EXPECT_FALSE(movedTiles.empty());
    // A set drops duplicates, so equal sizes mean that no tile was moved twice.
    EXPECT_EQ(std::set<int>(movedTiles.begin(), movedTiles.end()).size(), movedTiles.size());
    EXPECT_FALSE(b.shuffleMove(0)) << "nothing left to move in this pass";
}

struct ShuffleCase {
    const char* name;
    int n;
    int picks; // 0: always the first candidate, 1: always the last, 2: a seeded mix
};

class JigsawShuffle : public ::testing::TestWithParam<ShuffleCase> {};

TEST_P(JigsawShuffle, EveryDealIsSolvableAndNeverAlreadySolved) {
    const ShuffleCase c = GetParam();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        JigsawBoard b(c.n);
        unsigned s = seed;
        // The callback makes one move and returns whether it did. It reads the candidates afresh
        // each time because the last move changed them.
        b.shuffle([&] {
            const int count = static_cast<int>(b.shuffleCandidates().size());
            // Also keeps the remainder below from dividing by zero.
            if (count == 0) return false;
            s = s * 1103515245u + 12345u;
            const int pick = c.picks == 0   ? 0
                             : c.picks == 1 ? count - 1
                                            : static_cast<int>((s >> 16) % count);
            return b.shuffleMove(pick);
        });
        ASSERT_FALSE(b.isSolved()) << "seed " << seed << "\n" << b.picture();
        ASSERT_TRUE(b.isSolvable()) << "seed " << seed << "\n" << b.picture();
        for (int k = 1; k <= b.cellCount(); ++k) ASSERT_FALSE(b.moved(k)) << "flags cleared after the passes";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, JigsawShuffle,
                         ::testing::Values(ShuffleCase{"ThreeFirst", 3, 0}, ShuffleCase{"ThreeLast", 3, 1},
                                           ShuffleCase{"ThreeMixed", 3, 2}, ShuffleCase{"FourMixed", 4, 2},
                                           ShuffleCase{"FiveMixed", 5, 2}, ShuffleCase{"SixMixed", 6, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The callback never touches the board, which starts solved, so the unsolved deal has to come from
// shuffle itself.
TEST(JigsawBoard, AShuffleWhoseMovesNeverMoveStillLeavesAnUnsolvedDeal) {
    JigsawBoard b(3);
    int calls = 0;
    b.shuffle([&] {
        ++calls;
        return false;
    });
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(b.isSolved());
    EXPECT_TRUE(b.isSolvable());
}

struct GestureCase {
    const char* name;
    // Positive dy is upwards: 40 reads as a slide up and -25 as a slide down.
    float dx, dy;
    bool tap;
    D direction;
};

class JigsawGestures : public ::testing::TestWithParam<GestureCase> {};

TEST_P(JigsawGestures, TwentyUnitsAlongTheMainAxisMakeASwipe) {
    const GestureCase c = GetParam();
    const tg::JigsawGesture g = tg::readGesture(c.dx, c.dy);
    EXPECT_EQ(g.tap, c.tap);
    // A tap has no direction to compare, so the one given in the tap rows is only a filler.
    if (!c.tap) {
        EXPECT_EQ(g.direction, c.direction);
    }
}

INSTANTIATE_TEST_SUITE_P(Touch, JigsawGestures,
                         ::testing::Values(GestureCase{"Right", 30, 5, false, D::kSlideRight},
                                           GestureCase{"Left", -30, -29, false, D::kSlideLeft},
                                           GestureCase{"Up", 3, 40, false, D::kSlideUp},
                                           GestureCase{"Down", -5, -25, false, D::kSlideDown},
                                           GestureCase{"ExactlyTwentyAcross", 20, 0, false, D::kSlideRight},
                                           GestureCase{"ExactlyTwentyDown", 0, -20, false, D::kSlideDown},
                                           GestureCase{"DiagonalCountsAsVertical", -25, 25, false,
                                                       D::kSlideUp},
                                           GestureCase{"ShortAcrossIsATap", 19.9f, 3, true, D::kSlideUp},
                                           GestureCase{"ShortUpIsATap", 2, 19, true, D::kSlideUp},
                                           GestureCase{"StillIsATap", 0, 0, true, D::kSlideUp}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JigsawMoveText, ParsesSwipesAndTapsAndRefusesAnythingElse) {
    for (int d = 0; d < 4; ++d) {
        // Each direction goes from number to name, through the parser and back to the same name,
        // so the names and the parser cannot drift apart.
        const auto m = tg::parseJigsawMove(tg::jigsawDirectionName(static_cast<D>(d)));
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->tap);
        EXPECT_EQ(m->direction, d);
        EXPECT_EQ(tg::formatJigsawMove(*m), tg::jigsawDirectionName(static_cast<D>(d)));
    }
    const auto tap = tg::parseJigsawMove("tap 36");
    ASSERT_TRUE(tap);
    EXPECT_TRUE(tap->tap);
    EXPECT_EQ(tap->position, 36);
    EXPECT_EQ(tg::formatJigsawMove(*tap), "tap 36");
    for (const char* bad : {"", "Up", "up ", " up", "upward", "tap", "tap ", "tap x", "tap 0", "tap -1",
                            "tap 5 6", "tap 5x", "tap 1234", "tap\t5"})
        EXPECT_FALSE(tg::parseJigsawMove(bad)) << '"' << bad << '"';
}

} // namespace
