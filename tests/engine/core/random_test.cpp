/*
 * Pins down a seedable generator: repeatable sequences, even integer ranges, half-open real ranges
 * and one shared instance. The seeds are constants, so a run draws the same numbers as the one
 * before and the statistical checks do not depend on luck.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include "tests/support/ParamName.h"
#include <climits>
#include <map>
#include <vector>

namespace {

using eng::Random;

std::vector<uint64_t> draws(Random& r, int n) {
    std::vector<uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(77), b(77), other(78);
    const auto first = draws(a, 100);
    EXPECT_EQ(first, draws(b, 100));
    EXPECT_NE(first, draws(other, 100));

    a.setSeed(77); // reseeding restarts the sequence
    EXPECT_EQ(draws(a, 100), first);

    Random zero(0); // a zero seed must not give a stuck generator
    EXPECT_NE(zero.next(), zero.next());
}

struct Range {
    int lo, hi;
};

class RandomRangeTest : public ::testing::TestWithParam<Range> {};

TEST_P(RandomRangeTest, HitsEveryValueEvenlyAndNothingOutside) {
    const auto [lo, hi] = GetParam();
    Random r(12345);
    // Both ends count: -3 to 3 has 7 values and gets 14000 draws.
    const int values = hi - lo + 1;
    const int perValue = 2000;
    std::map<int, int> counts;
    for (int i = 0; i < values * perValue; ++i) ++counts[r.uniformInt(lo, hi)];

    // The map holds only values that were drawn. The right number of keys with lo as the first and
    // hi as the last means that none is missing and none lies outside.
    ASSERT_EQ(counts.size(), static_cast<size_t>(values));
    EXPECT_EQ(counts.begin()->first, lo);
    EXPECT_EQ(counts.rbegin()->first, hi);
    for (const auto& [value, count] : counts) // a fixed seed, so the tolerance never flakes
        EXPECT_NEAR(count, perValue, perValue / 10) << "value " << value;
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomRangeTest,
                         ::testing::Values(Range{0, 1}, Range{0, 6}, Range{-3, 3}, Range{1, 15},
                                           Range{97, 99}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so a
                             // bound such as -3 goes through numberName.
                             return tgtest::numberName(info.param.lo) + "_to_" +
                                    tgtest::numberName(info.param.hi);
                         });

TEST(RandomTest, EmptyOrSingleRangeGivesLo) {
    Random r(1);
    EXPECT_EQ(r.uniformInt(4, 4), 4);
    // Bounds in the wrong order are not swapped; lo is returned.
    EXPECT_EQ(r.uniformInt(9, 2), 9);
    EXPECT_EQ(r.uniformReal(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(r.uniformReal(3.0f, 1.0f), 3.0f);
}

TEST(RandomTest, WholeIntRangeWorks) {
    Random r(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        // This range has 2^32 values, a count that overflows both int and a 32-bit unsigned.
        const int v = r.uniformInt(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, RealsStayInTheHalfOpenRangeAndSpreadOverIt) {
    Random r(9);
    // Both start beyond the opposite end of the range, so the first draw replaces them.
    float low = 10.0f, high = -10.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.uniformReal(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LT(v, 3.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // About 40 of the 20000 draws should fall into the lowest 0.01 of a range 5 wide, and as many
    // into the highest.
    EXPECT_LT(low, -1.99f);
    EXPECT_GT(high, 2.99f);
    // A range too narrow for float rounding still never returns hi.
    for (int i = 0; i < 1000; ++i) ASSERT_LT(r.uniformReal(1.0f, 1.0000001f), 1.0000001f);
}

TEST(RandomTest, SharedIsOneGenerator) {
    Random::shared().setSeed(5);
    const uint64_t first = Random::shared().next();
    // A fresh generator with the same seed shows that setSeed reached the instance the next
    // shared() call drew from.
    Random fresh(5);
    EXPECT_EQ(first, fresh.next());
    EXPECT_EQ(&Random::shared(), &Random::shared());
}

} // namespace
