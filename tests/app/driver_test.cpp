// The scripting driver, run as the real program with a script on standard input.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> drive(const std::string& script, const std::string& args = "") {
    std::string dir = ::testing::TempDir();
    // ctest runs tests in parallel: one script file per test.
    std::string in =
        dir + "tg-driver-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::ofstream(in) << script;
    std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '") + TG_APP_BINARY +
                      "' --drive " + args + " < '" + in + "' 2>/dev/null";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    std::string line;
    for (int c; (c = fgetc(p)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    pclose(p);
    return lines;
}

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(DriverTest, AnswersEveryCommandWithOneJsonLine) {
    auto out = drive("tree\n"
                     "launch\n"
                     "step 3\n"
                     "wait 0.5\n"
                     "down 10 10\nmove 20 20\nup 20 20\ncancel 1 1\ntap 100 100\n"
                     "key 26\n"
                     "tree\n"
                     "find play\n"
                     "set best 12\nset music false\nset bad x\n"
                     "store\n"
                     "host\nhost clear\n"
                     "sounds\n"
                     "signin\n"
                     "image /tmp/photo.png\n"
                     "bogus\n"
                     "quit\n"
                     "step 1\n",
                     "--size 1080x2340 --seed 3");
    ASSERT_EQ(out.size(), 23u) << "one answer per command, nothing after quit";
    EXPECT_TRUE(has(out[0], R"("ok":false)")) << "tree before launch is an error";
    EXPECT_EQ(out[1], R"({"ok":true,"view":[450,975],"start":[0,87.5]})");
    EXPECT_TRUE(has(out[2], R"("frames":3)"));
    EXPECT_TRUE(has(out[3], R"("frames":30)"));
    for (int i = 4; i <= 9; ++i) EXPECT_EQ(out[i], R"({"ok":true})") << i;
    EXPECT_TRUE(has(out[10], R"("type":"Scene")"));
    EXPECT_TRUE(has(out[10], R"("transition":false)"));
    EXPECT_TRUE(has(out[11], R"("nodes":[{)"));
    EXPECT_TRUE(has(out[11], R"("name":"play")"));
    EXPECT_FALSE(has(out[11], R"("children")"));
    EXPECT_EQ(out[12], R"({"ok":true})");
    EXPECT_TRUE(has(out[14], R"("ok":false)"));
    EXPECT_TRUE(has(out[15], R"("best":12)"));
    EXPECT_TRUE(has(out[15], R"("music":false)"));
    EXPECT_TRUE(has(out[16], R"("calls":[)"));
    EXPECT_TRUE(has(out[18], R"("op":)"));
    EXPECT_TRUE(has(out[21], R"("ok":false)")) << "unknown command";
    EXPECT_EQ(out[22], R"({"ok":true})");
}

TEST(DriverTest, ScriptsNeverTouchThePlayersStoreUnlessAsked) {
    std::string store = ::testing::TempDir() + "tg-driver-store.txt";
    std::remove(store.c_str());
    drive("launch\nset best 5\nquit\n", "--store " + store);
    auto out = drive("launch\nstore\nquit\n", "--store " + store);
    ASSERT_GE(out.size(), 2u);
    EXPECT_TRUE(has(out[1], R"("best":5)"));
    out = drive("launch\nstore\nquit\n");
    ASSERT_GE(out.size(), 2u);
    EXPECT_FALSE(has(out[1], R"("best")"));
}

TEST(DriverTest, BadOptionsAreRefused) {
    auto out = drive("launch\n", "--size 12");
    EXPECT_TRUE(out.empty());
}

} // namespace
