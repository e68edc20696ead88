// Pictures that cannot be fully read say so: empty files, truncated data, forged sizes, huge photos.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Image.h"
#include "engine/core/TextRaster.h"

namespace {

using coretest::LogCapture;
using coretest::readBytes;
using coretest::TempDir;
using coretest::writeBytes;

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Makes a valid PNG by writing one flat colour and reading the file back. Every call reuses the
// same file name in the folder, so the bytes are returned and not the path. The cast comes before
// the multiplication so that the size is computed as size_t and not as int.
std::vector<uint8_t> pngOf(int w, int h, const TempDir& dir) {
    const std::string path = dir.file("p.png");
    EXPECT_TRUE(eng::writePng(path, w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 200)));
    return bytesOf(readBytes(path));
}

TEST(ImageTest, AForgedHeaderIsRefusedBeforeDecoding) {
    TempDir dir;
    std::vector<uint8_t> png = pngOf(4, 4, dir);
    // Claim 40000 x 40000 in the header: nothing is allocated for it.
    const uint8_t big[8] = {0, 0, 0x9c, 0x40, 0, 0, 0x9c, 0x40};
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width is at byte 16 and the height at 20. Both are big-endian: 0x9c40 is 40000.
    // The chunk's checksum is left as it was, yet the error must still name the size.
    std::copy(big, big + 8, png.begin() + 16);
    int w = 0, h = 0;
    // Reading the size only reports what the header claims; refusing it is the decoder's part.
    ASSERT_TRUE(eng::pictureSize(png, w, h));
    EXPECT_EQ(w, 40000);
    std::string error;
    EXPECT_TRUE(eng::decodeImage(png, &error).empty());
    EXPECT_NE(error.find("40000 x 40000"), std::string::npos) << error;

    // Another format the decoder knows, with the same claim: refused, not decoded.
    std::vector<uint8_t> bmp = {'B',  'M',  154, 0, 0,    0,    0, 0, 0, 0, 54, 0, 0, 0, // file header
                                40,   0,    0,   0,                                      // info header size
                                0x40, 0x9c, 0,   0, 0x40, 0x9c, 0, 0,                    // 40000 x 40000
                                1,    0,    32,  0};                                     // one plane, 32 bits
    // The 54 header bytes and 100 bytes of zero pixels match the 154 stated in the file header, so
    // the claimed dimensions are far larger than the data. BMP numbers are little-endian, hence
    // 0x40 before 0x9c.
    bmp.resize(154, 0);
    error.clear();
    EXPECT_TRUE(eng::decodeImage(bmp, &error).empty());
    EXPECT_EQ(error, "not a PNG or JPEG picture");
}

// A shipped picture cut at `cut` bytes (counted from the end when negative). Cuts inside the first
// ancillary chunk (42, 45) once sent the decoder round that chunk for ever; ctest's timeout on this suite
// catches a hang.
struct CutCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    const char* asset;
    long cut;
};

class CutPictureBounded : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutPictureBounded, IsRefusedAsTruncatedWithoutHanging) {
    const CutCase& c = GetParam();
    const std::vector<uint8_t> whole = bytesOf(readBytes(std::string(TG_ASSET_ROOT) + "/" + c.asset));
    // A missing file reads as empty, so this stops the test before the cut is taken from nothing.
    ASSERT_GT(whole.size(), 1000u) << c.asset;
    std::string error;
    // Shows that the asset itself is good, so the failure below can only come from the cut.
    EXPECT_FALSE(eng::decodeImage(whole, &error).empty()) << "the whole picture decodes: " << error;
    // The cut must lie within the file. A cut of -12 keeps everything but the last 12 bytes.
    const size_t at = c.cut >= 0 ? static_cast<size_t>(c.cut) : whole.size() - static_cast<size_t>(-c.cut);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(at));
    error.clear();
    EXPECT_TRUE(eng::decodeImage(cut, &error).empty()) << "cut at " << at;
    EXPECT_NE(error.find("truncated"), std::string::npos) << "cut at " << at << ": " << error;
}

// Many of the cuts fall on format boundaries. In a PNG, 8 is the end of the signature and 33 the
// end of the header chunk (8 + 4 + 4 + 13 + 4), while the last 12 bytes are the empty end chunk.
// In a JPEG the last two bytes are the end marker, so -2 removes it and -1 splits it.
INSTANTIATE_TEST_SUITE_P(Cuts, CutPictureBounded,
                         ::testing::Values(CutCase{"png_signature_only", "my/btn/play.png", 8},
                                           CutCase{"png_inside_header_chunk", "my/btn/play.png", 20},
                                           CutCase{"png_after_header_chunk", "my/btn/play.png", 33},
                                           CutCase{"png_inside_first_ancillary_42", "my/btn/play.png", 42},
                                           CutCase{"png_inside_first_ancillary_45", "my/btn/play.png", 45},
                                           CutCase{"png_inside_image_data", "my/btn/play.png", 2000},
                                           CutCase{"png_before_end_chunk", "my/btn/play.png", -12},
                                           CutCase{"png_inside_end_chunk", "my/btn/play.png", -1},
                                           CutCase{"png_background_at_45", "my/bg/path.png", 45},
                                           CutCase{"jpeg_start_marker_only", "my/bg/bg2.jpg", 3},
                                           CutCase{"jpeg_inside_first_segment", "my/bg/bg2.jpg", 12},
                                           CutCase{"jpeg_inside_tables", "my/bg/bg2.jpg", 300},
                                           CutCase{"jpeg_two_thirds", "my/bg/bg2.jpg", 43000},
                                           CutCase{"jpeg_before_end_marker", "my/bg/bg2.jpg", -2},
                                           CutCase{"jpeg_inside_end_marker", "my/bg/bg2.jpg", -1}),
                         [](const ::testing::TestParamInfo<CutCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(ImageTest, AWholePictureWithPaddingAfterItsEndStillDecodes) {
    TempDir dir;
    for (std::vector<uint8_t> picture :
         {pngOf(16, 16, dir), bytesOf(readBytes(std::string(TG_ASSET_ROOT) + "/my/bg/bg2.jpg"))}) {
        // With 100 zero bytes added, the file no longer finishes with its end chunk or marker, so
        // a truncation check that looked only at the last bytes would wrongly refuse it.
        picture.insert(picture.end(), 100, 0);
        std::string error;
        EXPECT_FALSE(eng::decodeImage(picture, &error).empty()) << error;
    }
}

TEST(ImageTest, APhotoLargerThanATextureIsScaledDownToFit) {
    TempDir dir;
    const eng::Image img = eng::decodeImage(pngOf(5000, 40, dir));
    EXPECT_LE(img.width, eng::kMaxTextureSide);
    // Both sides are divided by the same 2, so the shape is kept: 5000 x 40 becomes 2500 x 20, at
    // four bytes a pixel.
    EXPECT_EQ(img.width, 2500);
    EXPECT_EQ(img.height, 20);
    EXPECT_EQ(img.pixels.size(), 2500u * 20 * 4);
}

// A write that fails part way (a full disk, here the file size limit) leaves the old picture as it was and
// no new file; a device that takes nothing is an error too.
TEST(ImageTest, APictureThatCannotBeWrittenWholeIsAnErrorAndLeavesNoFile) {
    TempDir dir;
    // Scattered values compress badly, so the PNG stays well above the 100-byte limit set below.
    // They come from a fixed formula, so every run writes the same picture.
    const std::vector<uint8_t> noise = [] {
        std::vector<uint8_t> px(64 * 64 * 4);
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
        return px;
    }();
    const std::string shot = dir.file("shot.png");
    // Not a picture at all, so any byte written over it would show in the comparison later.
    writeBytes(shot, "old picture");

    std::string why;
    // On Linux /dev/full can be opened, but every write to it fails as if the disk were full.
    EXPECT_FALSE(eng::writePng("/dev/full", 64, 64, noise, &why));
    EXPECT_NE(why.find("/dev/full"), std::string::npos) << why;
    EXPECT_FALSE(eng::writePng(dir.file("no-such-folder/shot.png"), 64, 64, noise, &why));

    // The limit applies to the whole process, so the old value is kept and put back for the tests
    // that follow.
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    // Only the soft limit is lowered, as a process without privileges could not raise the hard one
    // again.
    small.rlim_cur = 100; // the picture is larger: its writes stop short
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored, so
    // a failed check cannot leave the test early with either still changed.
    const bool written = eng::writePng(shot, 64, 64, noise, &why);
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(readBytes(shot), "old picture");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"shot.png"}) << "no partial file beside it";

    // Written whole, through a link: the file it names is replaced and the link stays.
    std::filesystem::create_symlink(shot, dir.file("link.png"));
    ASSERT_TRUE(eng::writePng(dir.file("link.png"), 64, 64, noise, &why)) << why;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.png")));
    // Read by its own path and not through the link, which proves that the link's target received
    // the picture.
    const eng::Image back = eng::decodeImage(bytesOf(readBytes(shot)), &why);
    EXPECT_EQ(back.width, 64) << why;
}

TEST(ImageTest, AnEmptyAssetIsLoggedOnceByPath) {
    TempDir dir;
    LogCapture log;
    writeBytes(dir.file("empty.png"), "");
    auto& files = eng::FileUtils::getInstance();
    // This is the shared instance, so its root has to be put back. Only EXPECT checks stand
    // between the change and the restore, because a failing ASSERT would return before it.
    const std::string root = files.getAssetRoot();
    files.setAssetRoot(dir.path());
    EXPECT_TRUE(files.getDataFromFile("empty.png").empty());
    EXPECT_TRUE(files.getDataFromFile("empty.png").empty());
    files.setAssetRoot(root);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].message.find("empty.png"), std::string::npos);
    EXPECT_NE(log.lines()[0].message.find("empty"), std::string::npos);
}

TEST(ImageTest, ATruncatedFontIsLoggedByName) {
    TempDir dir;
    LogCapture log;
    const std::string font = readBytes(std::string(TG_ASSET_ROOT) + "/my/font/Helvetica Bold.ttf");
    ASSERT_GT(font.size(), 10000u);
    // Keeps the first tenth, so the file still begins like a font but most of its data is gone.
    writeBytes(dir.file("cut.ttf"), font.substr(0, font.size() / 10));
    auto& files = eng::FileUtils::getInstance();
    const std::string root = files.getAssetRoot();
    files.setAssetRoot(dir.path());
    eng::TextStyle style;
    style.fontFile = "cut.ttf";
    style.fontSize = 30;
    // The two calls draw different texts, so the second is not a repeat of the same request, yet
    // the broken font must not be reported again.
    eng::rasterizeText(style, "Score 120", {200, 40}, eng::TextHAlignment::CENTER,
                       eng::TextVAlignment::CENTER, 1);
    eng::rasterizeText(style, "Score 130", {200, 40}, eng::TextHAlignment::CENTER,
                       eng::TextVAlignment::CENTER, 1);
    files.setAssetRoot(root);
    int named = 0;
    // Counts only the lines that name the font, so other messages do not affect the result.
    for (const auto& line : log.lines()) named += line.message.find("cut.ttf") != std::string::npos;
    EXPECT_EQ(named, 1) << "said once, by name";
}

} // namespace
