// The scripting driver, run as the real program with a script on standard input.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The lines a shell command prints.
std::vector<std::string> outputLines(const std::string& cmd) {
    // Reads until the command closes its output, so the program has finished writing when this
    // returns. Text counts as a line only once its newline arrives: "a\nb" gives just "a", while a
    // blank line gives an empty string.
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

// A second call in the same test overwrites the first script, so runs within a test must follow
// one another.
std::string scriptFile(const std::string& script) {
    std::string dir = ::testing::TempDir();
    // ctest runs tests in parallel: one script file per test.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name contains a slash, as in
    // "IsAnsweredWithAnErrorAndTheNextLineStillWorks/blank", which would otherwise point into a
    // folder that does not exist.
    for (char& ch : name)
        if (ch == '/') ch = '_';
    std::string in = dir + "tg-driver-" + name + ".txt";
    // The unnamed stream closes at the end of this statement, so the script is on disk before the
    // shell opens it.
    std::ofstream(in) << script;
    return in;
}

// Lets the program run on a machine with neither a display nor a sound device.
const std::string kDriverEnv = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";

// Standard error is dropped so that log lines are not counted as answers. The arguments go in
// unquoted because the shell must split them into words; the two paths are quoted.
std::vector<std::string> drive(const std::string& script, const std::string& args = "") {
    return outputLines(kDriverEnv + " '" + TG_APP_BINARY + "' --drive " + args + " < '" + scriptFile(script) +
                       "' 2>/dev/null");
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
    // The index of an answer is that of its command, counted from 0: launch is 1, the first tree
    // after it 10, store 15, bogus 21 and quit 22. The last step comes after quit and must add
    // nothing.
    ASSERT_EQ(out.size(), 23u) << "one answer per command, nothing after quit";
    EXPECT_TRUE(has(out[0], R"("ok":false)")) << "tree before launch is an error";
    // A width of 450 units over 1080 pixels is 2.4 pixels a unit, so 2340 pixels make a height of
    // 975. A start of 87.5 at both ends leaves 800 between them.
    EXPECT_EQ(out[1], R"({"ok":true,"view":[450,975],"start":[0,87.5]})");
    EXPECT_TRUE(has(out[2], R"("frames":3)"));
    // Half a second at 60 frames a second.
    EXPECT_TRUE(has(out[3], R"("frames":30)"));
    // These are down, move, up, cancel, tap and key, which answer with nothing but success.
    for (int i = 4; i <= 9; ++i) EXPECT_EQ(out[i], R"({"ok":true})") << i;
    EXPECT_TRUE(has(out[10], R"("type":"Scene")"));
    EXPECT_TRUE(has(out[10], R"("transition":false)"));
    EXPECT_TRUE(has(out[11], R"("nodes":[{)"));
    EXPECT_TRUE(has(out[11], R"("name":"play")"));
    // Unlike tree, find describes the node without what is below it.
    EXPECT_FALSE(has(out[11], R"("children")"));
    EXPECT_EQ(out[12], R"({"ok":true})");
    // The value x is neither a whole number nor true or false.
    EXPECT_TRUE(has(out[14], R"("ok":false)"));
    EXPECT_TRUE(has(out[15], R"("best":12)"));
    EXPECT_TRUE(has(out[15], R"("music":false)"));
    EXPECT_TRUE(has(out[16], R"("calls":[)"));
    EXPECT_TRUE(has(out[18], R"("op":)"));
    EXPECT_TRUE(has(out[21], R"("ok":false)")) << "unknown command";
    EXPECT_EQ(out[22], R"({"ok":true})");
}

TEST(DriverTest, AKeyPressedIsHeldUntilItsRelease) {
    // Tetris repeats a held left arrow: the piece moves while the key is still down.
    auto out = drive("launch\nopen 1\nfind falling\nkeydown 26\nstep 30\nfind falling\nkey 26\nquit\n");
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[3], R"({"ok":true})");
    // Makes sure that the comparison below starts from an answer that really holds the piece.
    EXPECT_TRUE(has(out[2], R"("name":"falling")"));
    EXPECT_NE(out[2], out[5]) << "the held key moved the piece before its release";
}

TEST(DriverTest, AHeldKeyActsUntilItIsReleased) {
    // Billiard charges while space is held and strikes on its release: the balls then roll, so aiming is
    // refused.
    auto out = drive("launch\nopen 9\nkeydown 21\nwait 0.3\nkey 21\nwait 0.2\nplay aim 10\nquit\n");
    // Answer 4 belongs to "key 21", which ends the hold begun by keydown, and answer 6 to the
    // attempt to aim.
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[2], R"({"ok":true})");
    EXPECT_TRUE(has(out[6], R"("taken":false)")) << out[6];
}

TEST(DriverTest, AHeldKeyReachesTheGame) {
    // Stick grows its stick while the space bar is held.
    auto out = drive("launch\nopen 8\nkeydown 21\nwait 0.5\nfind stick\nquit\n");
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[2], R"({"ok":true})");
    // A size of 6 by 1 is the stick before it has grown.
    EXPECT_FALSE(has(out[4], R"("size":[6,1])")) << out[4];
}

TEST(DriverTest, OpenInAnyFrameOfATransitionShowsTheGameItNames) {
    // "play" slides the game select in for 30 frames; open arrives around its last one.
    for (int frames = 27; frames <= 32; ++frames) {
        // The counts from 27 to 32 put open on both sides of the slide's end. The two steps after
        // it let the opened game become the running scene before tree looks.
        auto out = drive("launch\ntap 225 400\nstep " + std::to_string(frames) +
                         "\nopen 3\nstep 2\ntree\nglobals\nquit\n");
        ASSERT_EQ(out.size(), 8u) << frames;
        ASSERT_EQ(out[3], R"({"ok":true})") << frames;
        EXPECT_TRUE(has(out[5], R"("transition":false)")) << frames;
        EXPECT_TRUE(has(out[5], R"("class":"CBubbleLevel")"))
            << frames << ": the game shown is not the one opened";
        // The stored game index must agree with the scene on show, since the two could part if the
        // old transition finished after open.
        EXPECT_TRUE(has(out[6], R"("ePlayType":3)")) << frames;
    }
}

TEST(DriverTest, GlobalsKeepTheirFieldNames) {
    // Scripts read these fields by name; renaming the code's own names must not rename them.
    auto out = drive("launch\nglobals\nquit\n");
    ASSERT_EQ(out.size(), 3u);
    for (const char* field :
         {R"("ePlayType":)", R"("nLastPageIdx":)", R"("ePopType":)", R"("viewSize":)", R"("vStart":)"})
        EXPECT_TRUE(has(out[1], field)) << field << " in " << out[1];
}

TEST(DriverTest, ScriptsNeverTouchThePlayersStoreUnlessAsked) {
    std::string store = ::testing::TempDir() + "tg-driver-store.txt";
    // A file left by an earlier run could hold the value already and let the test pass for
    // nothing.
    std::remove(store.c_str());
    drive("launch\nset best 5\nquit\n", "--store " + store);
    // A new process shares only the file with the one before, so finding the value here proves
    // that it was written and read back.
    auto out = drive("launch\nstore\nquit\n", "--store " + store);
    ASSERT_GE(out.size(), 2u);
    EXPECT_TRUE(has(out[1], R"("best":5)"));
    // The same script without --store must not see the value saved above.
    out = drive("launch\nstore\nquit\n");
    ASSERT_GE(out.size(), 2u);
    EXPECT_FALSE(has(out[1], R"("best")"));
}

TEST(DriverTest, BadOptionsAreRefused) {
    // The size lacks its height. The options are refused before the driver reads a command, so
    // even launch gets no answer.
    auto out = drive("launch\n", "--size 12");
    EXPECT_TRUE(out.empty());
}

// Each malformed line gets its own error answer, and the driver stays in step for the next line.
struct BadLine {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* line;
    const char* error; // part of the answer's error text
};

// GoogleTest finds this by the argument's namespace, so it must stay beside BadLine. Without it a
// failure would print the bytes of the struct.
void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class DriverBadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(DriverBadLineTest, IsAnsweredWithAnErrorAndTheNextLineStillWorks) {
    const BadLine& c = GetParam();
    auto out = drive(std::string("launch\n") + c.line + "\nstep 1\nquit\n");
    // The answers are to launch, the bad line, step and quit. A line answered twice or not at all
    // would shift the rest.
    ASSERT_EQ(out.size(), 4u) << "one answer a line";
    EXPECT_TRUE(has(out[1], R"({"ok":false,"error":")")) << out[1];
    EXPECT_TRUE(has(out[1], c.error)) << out[1];
    EXPECT_TRUE(has(out[2], R"("frames":1)")) << out[2];
}

// The huge values are well-formed numbers that break only the limit: 30 minutes are 108000 frames
// at 60 a second, far below 3e9. The other cases fail on the form, number or range of their words.
INSTANTIATE_TEST_SUITE_P(
    Lines, DriverBadLineTest,
    ::testing::Values(BadLine{"blank", "", "empty line"}, BadLine{"spaces", "   ", "empty line"},
                      BadLine{"unknown", "jump", "unknown command jump"},
                      BadLine{"unknown_bad_utf8", "\xff\xfe", "unknown command \\ufffd\\ufffd"},
                      BadLine{"huge_wait", "wait 1e9", "at most 30 minutes"},
                      BadLine{"huge_step", "step 3e9", "at most 30 minutes"},
                      BadLine{"fractional_step", "step 2.5", "whole number"},
                      BadLine{"step_with_letters", "step 5abc", "step needs"},
                      BadLine{"negative_wait", "wait -1", "wait needs"},
                      BadLine{"nan_wait", "wait nan", "wait needs"},
                      BadLine{"step_two_numbers", "step 1 2", "step needs"},
                      BadLine{"fractional_key", "key 6.5", "key needs"},
                      BadLine{"key_without_code", "key", "key needs"},
                      BadLine{"unknown_key_name", "key enterr", "or a key name"},
                      BadLine{"key_name_upper_case", "keydown SPACE", "keydown needs"},
                      BadLine{"pad_unknown_button", "pad x", "pad needs one button"},
                      BadLine{"pad_two_buttons", "pad a b", "pad needs one button"},
                      BadLine{"tap_three_numbers", "tap 1 2 3", "tap needs X Y"},
                      BadLine{"tap_one_number", "tap 1", "tap needs X Y"},
                      BadLine{"tap_infinite", "tap inf 2", "tap needs X Y"},
                      BadLine{"find_without_name", "find", "find needs a name"},
                      BadLine{"tree_with_argument", "tree x", "tree takes no arguments"},
                      BadLine{"set_three_words", "set a 1 2", "set needs KEY VALUE"},
                      BadLine{"set_fraction", "set a 1.5", "int or true/false"},
                      BadLine{"open_out_of_range", "open 10", "open needs a game index"},
                      BadLine{"play_nothing", "play", "play needs a move"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DriverTest, KeyNamesAndPadButtonsReachTheScreenAsKeys) {
    // By name only: the menu's PLAY is the first focus, Enter presses it; the controller's B is back.
    auto out = drive("launch\nwait 0.6\nfind focus\nkey tab\nstep 1\nfind focus\nkey enter\nwait 0.6\n"
                     "find page\npad b\nwait 0.6\nfind play\nquit\n");
    // The focus is looked up before and after Tab, in answers 2 and 5; the page is answer 8 and
    // the menu's button answer 11.
    ASSERT_EQ(out.size(), 13u);
    EXPECT_TRUE(has(out[2], R"("visible":false)")) << "hidden until a key is used: " << out[2];
    EXPECT_TRUE(has(out[5], R"("visible":true)")) << out[5];
    // 0.6 seconds are 36 frames, enough for the 30-frame slide to the game select to finish before
    // find looks at it.
    EXPECT_TRUE(has(out[7], R"("frames":36)"));
    EXPECT_TRUE(has(out[8], R"("type":"PageView")")) << "on the game select: " << out[8];
    EXPECT_EQ(out[9], R"({"ok":true})");
    EXPECT_TRUE(has(out[11], R"("name":"play")")) << "back on the menu: " << out[11];
}

TEST(DriverTest, SetAndStoreBeforeLaunchUseTheScriptsStore) {
    std::string store = ::testing::TempDir() + "tg-driver-early-store.txt";
    std::remove(store.c_str());
    auto out = drive("set score_6 777\nstore\nlaunch\nstore\nquit\n", "--store " + store);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], R"({"ok":true})");
    EXPECT_TRUE(has(out[1], R"("score_6":777)"));
    // Launching must neither reload the store over the early value nor switch to another one.
    EXPECT_TRUE(has(out[3], R"("score_6":777)"));
    std::ifstream in(store);
    // The extra parentheses around the first iterator are needed: without them this line would
    // declare a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(has(text, "int score_6 777")) << "written to the script's store, nowhere else";
}

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes as they are,
// for exact comparison.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A broken store on a full disk (a file size limit of 0 stands in for it): the store is loaded once, so
// what could be read stays in memory through the launch, and the broken file stays where it is.
TEST(DriverTest, ABrokenStoreOnAFullDiskKeepsItsGoodValuesAndIsReportedOnce) {
    // A folder of this run's own: the normal and the sanitizer builds may run this test at the same time.
    const std::string dir = ::testing::TempDir() + "tg-driver-full-disk-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string store = dir + "/store.txt";
    // The line "hello" is what breaks the store; the score before it can still be read.
    const std::string broken = "tengames-store 1\nint score_6 120\nhello\nend\n";
    std::ofstream(store, std::ios::binary) << broken;
    // The program may write no file; its standard error goes through a pipe to one that may.
    const std::string program = "exec env " + kDriverEnv + " '" + TG_APP_BINARY + "' --drive --store '" +
                                store + "' < '" + scriptFile("store\nlaunch\nstep 2\nstore\nquit\n") + "'";
    // With XFSZ ignored, a write over the limit fails with an error instead of killing the
    // program. Descriptor 3 is the pipe this test reads. The order of the redirections matters:
    // standard error first takes the pipe to cat, then standard output moves to descriptor 3. Only
    // the inner parentheses are under the limit, so cat can still write errors.txt.
    auto out = outputLines("{ (trap '' XFSZ; ulimit -f 0; " + program + " 2>&1 >&3) | cat > '" + dir +
                           "/errors.txt'; } 3>&1");
    // Answer 0 is the store before the launch and answer 3 the store after it.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_TRUE(has(out[0], R"("score_6":120)")) << out[0];
    EXPECT_TRUE(has(out[3], R"("score_6":120)")) << out[3];
    EXPECT_EQ(fileText(store), broken);
    // The broken file must not have been moved aside under this name either.
    EXPECT_FALSE(std::filesystem::exists(store + ".broken-1"));
    const std::string errors = fileText(dir + "/errors.txt");
    const size_t first = errors.find("is broken");
    EXPECT_NE(first, std::string::npos) << errors;
    // The search starts one past the first report, so it finds only a second one.
    EXPECT_EQ(errors.find("is broken", first + 1), std::string::npos) << "said once:\n" << errors;
    // A failed ASSERT returns before this and leaves the folder for a look.
    std::filesystem::remove_all(dir);
}

TEST(DriverTest, ASetThatCannotReachTheDiskIsAnError) {
    // No launch is needed, because set works on the store from the start.
    auto out = drive("set score_6 5\nquit\n", "--store /nonexistent-folder/store.txt");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(has(out[0], R"("ok":false)")) << out[0];
    EXPECT_TRUE(has(out[0], "not saved")) << out[0];
}

TEST(DriverTest, AShotThatCannotBeWrittenIsAnError) {
    const std::string good = ::testing::TempDir() + "tg-driver-shot.png";
    // The two bad paths fail at different moments: /dev/full opens normally and refuses the data,
    // while the missing folder already prevents the opening. The good shot comes last to show that
    // the failures did not spoil later ones.
    auto out =
        drive("launch\nstep 2\nshot /dev/full\nshot /nonexistent-folder/a.png\nshot " + good + "\nquit\n");
    ASSERT_EQ(out.size(), 6u);
    EXPECT_TRUE(has(out[2], R"("ok":false)")) << out[2];
    EXPECT_TRUE(has(out[2], "No space left")) << out[2];
    EXPECT_TRUE(has(out[3], R"("ok":false)")) << out[3];
    EXPECT_EQ(out[4], R"({"ok":true})");
    std::ifstream shot(good, std::ios::binary);
    // 0x89 is the first byte of the PNG signature. get() returns it as a positive int, or -1 if
    // the file is missing or empty.
    EXPECT_EQ(shot.get(), 0x89) << "a PNG";
    std::remove(good.c_str());
}

TEST(DriverTest, TheAnswerToACommandThatEndsTheApplicationSaysSo) {
    // The back key on the menu opens "Exit?"; its "yes" ends the application.
    auto out = drive("launch\nstep 40\nkey 6\nstep 40\nfind yes\nquit\n");
    // This first run only finds out where "yes" is; the second repeats the same steps and taps
    // there.
    ASSERT_GE(out.size(), 5u);
    const std::string& found = out[4];
    const size_t at = found.find(R"("world":[)");
    ASSERT_NE(at, std::string::npos) << found;
    double x = 0, y = 0;
    // The 9 skips the characters of "world":[ so that scanning starts at the first number.
    ASSERT_EQ(std::sscanf(found.c_str() + at + 9, "%lf,%lf", &x, &y), 2);
    out = drive("launch\nstep 40\nkey 6\nstep 40\ntap " + std::to_string(x) + " " + std::to_string(y) +
                "\nstep 1\n");
    // The fifth answer is the tap's own; the step after it is never answered.
    ASSERT_EQ(out.size(), 5u) << "nothing is read after the end";
    EXPECT_EQ(out[4], R"({"ok":true,"ended":true})");
}

TEST(DriverTest, BadSeedsAndAssetFoldersAreRefused) {
    // In turn: a negative seed, one beyond 64 bits (whose largest value is about 1.8e19), one with
    // a letter behind it, and a folder that does not hold the assets.
    for (const char* args : {"--seed -5", "--seed 99999999999999999999999", "--seed 12x", "--assets /tmp"})
        EXPECT_TRUE(drive("launch\n", args).empty()) << args;
}

} // namespace
