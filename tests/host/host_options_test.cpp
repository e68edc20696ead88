// The command line of the program: which launches deal a fresh game and which replay a fixed one.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/HostOptions.h"

namespace {

std::optional<tg::HostOptions> parse(std::vector<std::string> words, std::string* error) {
    words.insert(words.begin(), "tengames");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return tg::parseHostOptions(static_cast<int>(argv.size()), argv.data(), error, 1);
}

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

// A wrong word names itself, so the message (which also points to --help) says what to fix.
TEST(HostOptionsTest, AWrongWordIsNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},  {{"--drive", "-x"}, "unknown option -x"},
        {{"stray"}, "unexpected argument stray"}, {{"-"}, "unexpected argument -"},
        {{"--seed"}, "--seed needs a value"},     {{"--size", "big"}, "--size wants WxH, e.g. 450x800"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
}

// --help and --version answer before anything else is checked: what follows them is not read.
TEST(HostOptionsTest, HelpAndVersionEndTheParse) {
    std::string error;
    auto help = parse({"--seed", "3", "--help", "--bogus"}, &error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->help);
    EXPECT_FALSE(help->version);
    auto version = parse({"--version", "--size"}, &error);
    ASSERT_TRUE(version) << error;
    EXPECT_TRUE(version->version);
    EXPECT_FALSE(parse({"--bogus", "--help"}, &error)) << "an earlier wrong option still counts";
}

// Every option the parser takes is in the help, one line each, and nothing else is.
TEST(HostOptionsTest, HelpListsEveryOptionOnce) {
    const std::string help = tg::hostOptionsHelp();
    const char* options[] = {"--size", "--seed",  "--store", "--assets", "--screenshot",
                             "--at",   "--drive", "--help",  "--version"};
    for (const char* o : options) {
        const std::string line = std::string("\n  ") + o + " ";
        EXPECT_EQ(help.find(line), help.rfind(line)) << o << " listed twice";
        EXPECT_NE(help.find(line), std::string::npos) << o << " missing from the help";
    }
    for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = help.substr(start, end - start);
        EXPECT_LE(line.size(), 100u) << line;
        if (line.rfind("  --", 0) == 0) {
            std::string name = line.substr(2, line.find(' ', 2) - 2);
            std::string error;
            std::vector<std::string> args{name};
            if (name != "--help" && name != "--version" && name != "--drive") args.push_back("x");
            parse(args, &error);
            EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << " is listed but not taken";
        }
    }
}

} // namespace
