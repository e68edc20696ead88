#pragma once
// Scripted numbers in place of the random generator, for the candy board's rules: each is checked to lie in
// the range asked for; past the script it hands out the first of each range (and, when strict, fails the
// test: more draws than the case expects).

#include <gtest/gtest.h>

#include <deque>

namespace candytest {

template <bool kStrict = false> struct ScriptedDraws {
    std::deque<int> values;
    int operator()(int lo, int hi) {
        if constexpr (kStrict) {
            EXPECT_FALSE(values.empty()) << "more draws than scripted";
        }
        const int v = values.empty() ? lo : values.front();
        if (!values.empty()) values.pop_front();
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
        return v;
    }
};

} // namespace candytest
