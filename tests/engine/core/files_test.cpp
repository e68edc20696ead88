/*
 * Checks how file names are resolved against the asset root, how whole and bounded reads behave,
 * and how the root itself is found. Most tests build their files in a temporary folder and point a
 * FileUtils of their own at it, so no root carries over to another test. A failed read returns
 * empty data, and the reason reaches the caller through the log or, for bounded reads, through a
 * message.
 */
#include "engine/core/FileUtils.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include "tests/support/ParamName.h"
#include <filesystem>
#include <sys/stat.h>

namespace {

using coretest::LogCapture;
using coretest::TempDir;
using coretest::writeBytes;
using eng::FileUtils;
namespace fs = std::filesystem;

// An empty expected path means the name is refused.
struct PathCase {
    std::string root, name, expected;
};

class FullPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FullPathTest, RelativeNamesGoUnderTheRootAbsoluteOnesStay) {
    FileUtils files;
    files.setAssetRoot(GetParam().root);
    EXPECT_EQ(files.fullPath(GetParam().name), GetParam().expected);
}

// Dot segments are resolved before the root is joined: in my/btn/../bg.png the .. cancels btn. A
// relative name that climbs above its start gives an empty path, even with no root set, and so
// does my/.., which would name the root itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullPathTest,
    ::testing::Values(PathCase{"/opt/tg", "my/bg.png", "/opt/tg/my/bg.png"},
                      PathCase{"/opt/tg/", "my/bg.png", "/opt/tg/my/bg.png"},
                      PathCase{"/opt/tg", "/home/p/photo.jpg", "/home/p/photo.jpg"},
                      PathCase{"", "my/bg.png", "my/bg.png"}, PathCase{"/opt/tg", "", ""},
                      PathCase{"/opt/tg", "my/btn/../bg.png", "/opt/tg/my/bg.png"},
                      PathCase{"/opt/tg", "./my//bg.png", "/opt/tg/my/bg.png"},
                      PathCase{"/opt/tg", "my/../../../etc/passwd", ""}, PathCase{"/opt/tg", "my/..", ""},
                      PathCase{"", "my/../../x.png", ""}),
    [](const auto& info) { return tgtest::paramName(info.param.root + "_" + info.param.name); });

TEST(FileUtilsTest, ReadsAWholeBinaryFile) {
    TempDir dir;
    FileUtils files;
    files.setAssetRoot(dir.path());
    std::string bytes;
    for (int i = 0; i < 200000; ++i) // larger than one read chunk, with NULs and high bytes
        bytes += static_cast<char>(i * 7);
    writeBytes(dir.file("track.bin"), bytes);

    const std::vector<uint8_t> data = files.getDataFromFile("track.bin");
    // Built from iterators, because a string made from a C pointer would stop at the first NUL.
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files.getStringFromFile(dir.file("track.bin")), bytes) << "absolute name";
    EXPECT_TRUE(files.isFileExist("track.bin"));

    writeBytes(dir.file("empty"), "");
    EXPECT_TRUE(files.getDataFromFile("empty").empty());
    // Empty data alone cannot tell an empty file from a missing one, so the existence check has
    // to.
    EXPECT_TRUE(files.isFileExist("empty"));
}

TEST(FileUtilsTest, MissingFileIsEmptyAndLoggedOncePerName) {
    TempDir dir;
    LogCapture log;
    FileUtils files;
    files.setAssetRoot(dir.path());
    fs::create_directory(dir.file("my"));

    // Five rounds of two failing names make ten failed reads, but each name may be logged only
    // once, which leaves two lines.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_TRUE(files.getDataFromFile("my/missing.png").empty());
        EXPECT_TRUE(files.getStringFromFile("my").empty()) << "a folder is not a file";
    }
    EXPECT_FALSE(files.isFileExist("my/missing.png"));
    EXPECT_FALSE(files.isFileExist("my"));
    EXPECT_FALSE(files.isFileExist(""));

    // Taken after the existence checks as well, so these must not log anything for a missing name.
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].message.find(dir.file("my/missing.png")), std::string::npos) << lines[0].message;
    EXPECT_NE(lines[1].message.find(dir.file("my")), std::string::npos) << lines[1].message;
}

// A bounded read refuses, before reading it whole, whatever is not a regular file of a sane size with the
// right first bytes; a pipe nobody writes to never blocks it.
TEST(FileUtilsTest, ABoundedReadRefusesWhatIsNoRegularFileOfItsSize) {
    TempDir dir;
    FileUtils files;
    files.setAssetRoot(dir.path());
    writeBytes(dir.file("ok.bin"), "PIC:0123456789");
    writeBytes(dir.file("other.bin"), "TXT:0123456789");
    writeBytes(dir.file("empty.bin"), "");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    // Needs at least the four head bytes that the call below asks for, as it compares them without
    // looking at the length.
    const FileUtils::HeadCheck isPic = [](const std::vector<uint8_t>& head, std::string& why) {
        if (std::string(head.begin(), head.begin() + 4) == "PIC:") return true;
        why = "wrong head";
        return false;
    };
    struct Row {
        std::string name;
        size_t maxBytes;
        std::string why; // empty: read
    };
    // The good file is 14 bytes long, so a limit of 14 reads it and 13 refuses it: the limit is
    // inclusive. /dev/zero has no end, so it must be turned away by its type and not by reading
    // it.
    const Row rows[] = {
        {"ok.bin", 14, ""},
        {dir.file("ok.bin"), 100, ""},
        {"ok.bin", 13, "larger than"},
        {"other.bin", 100, "wrong head"},
        {"empty.bin", 100, "empty"},
        {"pipe", 100, "not a regular file"},
        {"/dev/zero", 100, "not a regular file"},
        {"folder", 100, "folder"},
        {"missing", 100, "No such file"},
        {"folder/../../x", 100, "leaves the asset folder"},
    };
    for (const Row& r : rows) {
        // A new string for each row keeps one row's reason from satisfying the next.
        std::string why;
        const std::vector<uint8_t> data = files.readFile(r.name, r.maxBytes, 4, isPic, &why);
        if (r.why.empty()) {
            EXPECT_EQ(std::string(data.begin(), data.end()), "PIC:0123456789") << r.name << ": " << why;
        } else {
            EXPECT_TRUE(data.empty()) << r.name;
            EXPECT_NE(why.find(r.why), std::string::npos) << r.name << ": " << why;
        }
    }
}

TEST(FileUtilsTest, AssetRootIsTheFirstFolderHoldingMy) {
    TempDir dir;
    const std::string bin = dir.file("bin");
    fs::create_directories(bin);
    // Neither a my folder beside the program nor an installed share folder exists yet, so nothing
    // is found.
    EXPECT_EQ(FileUtils::findAssetRootFrom(bin), "");

    fs::create_directories(dir.file("share/tengames/my"));
    const std::string installed = FileUtils::findAssetRootFrom(bin);
    // The .. stays in the result as written, and the closing slash lets names be appended
    // directly.
    EXPECT_EQ(installed, bin + "/../share/tengames/");
    EXPECT_TRUE(fs::is_directory(installed + "my"));

    // Both places now hold my, and the program's own folder must win. The slash already on the
    // argument must not be doubled.
    fs::create_directories(bin + "/my");
    EXPECT_EQ(FileUtils::findAssetRootFrom(bin + "/"), bin + "/");
}

TEST(FileUtilsTest, AssetRootIsEmptyOrHoldsMy) {
    // The result depends on where the test program sits, so both outcomes are accepted, but a root
    // that is found must really hold my.
    const std::string root = FileUtils::findAssetRoot();
    if (!root.empty()) {
        EXPECT_TRUE(fs::is_directory(root + "my")) << root;
    }
}

} // namespace
