// The command line of the program: which launches deal a fresh game and which replay a fixed one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostOptions.h"

namespace {

TEST(HostOptionsTest, OnlyAWindowWithoutASeedDealsFromTheLaunchSeed) {
    constexpr uint64_t kLaunch = 424242;
    struct Case {
        std::vector<std::string> args;
        uint64_t seed;
    };
    const Case cases[] = {
        {{}, kLaunch},                     // the player's window: a new game every launch
        {{"--size", "900x1600"}, kLaunch}, // also on a chosen frame
        {{"--seed", "7"}, 7},              // a window asked to replay
        {{"--drive"}, 1},                  // scripts replay
        {{"--drive", "--seed", "0"}, 0},   // even from seed 0
        {{"--screenshot", "a.png"}, 1},    // screenshots replay
    };
    for (const Case& c : cases) {
        std::vector<std::string> words{"tengames"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        std::string error;
        auto o = tg::parseHostOptions(static_cast<int>(argv.size()), argv.data(), &error, kLaunch);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->runtime.seed, c.seed) << (c.args.empty() ? "(no options)" : c.args[0]);
    }
}

// A script's empty --store would otherwise reach the player's own store at launch.
TEST(HostOptionsTest, AnEmptyStorePathIsRefused) {
    std::vector<std::string> words{"tengames", "--drive", "--store", ""};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    EXPECT_FALSE(tg::parseHostOptions(static_cast<int>(argv.size()), argv.data(), &error, 1));
    EXPECT_EQ(error, "--store needs a file name");
}

} // namespace
