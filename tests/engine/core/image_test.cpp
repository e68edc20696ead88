// Pictures that cannot be fully read say so: empty files, truncated data, forged sizes, huge photos.

#include <gtest/gtest.h>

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

// Encodes a w x h picture whose bytes are all 200, four per pixel, and returns the file's bytes.
// The cast makes the size product run in size_t instead of int. Each call overwrites p.png in dir.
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
    // A PNG starts with an 8-byte signature, a 4-byte chunk length and the 4-byte type IHDR, so
    // the width sits at offset 16 and the height at 20. Both are big-endian: 0x9c40 is 40000.
    std::copy(big, big + 8, png.begin() + 16);
    int w = 0, h = 0;
    // pictureSize reports the forged claim as it stands; turning it down is left to decodeImage.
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
    // Fills the file up to the 154 bytes its header states, 54 of headers and 100 of pixels, far
    // fewer than the claimed size would need.
    bmp.resize(154, 0);
    error.clear();
    EXPECT_TRUE(eng::decodeImage(bmp, &error).empty());
    EXPECT_EQ(error, "not a PNG or JPEG picture");
}

TEST(ImageTest, TruncatedPicturesAreNamedAsSuch) {
    TempDir dir;
    const std::vector<uint8_t> png = pngOf(64, 64, dir);
    const std::vector<uint8_t> jpeg = bytesOf(readBytes(std::string(TG_ASSET_ROOT) + "/my/bg/bg2.jpg"));
    // A missing or tiny asset ends the test here, before its decode results are judged.
    ASSERT_GT(jpeg.size(), 1000u);
    int w = 0, h = 0;
    ASSERT_TRUE(eng::pictureSize(jpeg, w, h));
    EXPECT_GT(w, 0);
    for (const auto* whole : {&png, &jpeg}) {
        std::string error, warning;
        EXPECT_FALSE(eng::decodeImage(*whole, &error, &warning).empty());
        EXPECT_EQ(warning, "") << "a whole picture";
        // Two thirds of the bytes leave a normal beginning and a missing end.
        const std::vector<uint8_t> cut(whole->begin(),
                                       whole->begin() + static_cast<long>(whole->size() * 2 / 3));
        // The returned picture is ignored, since only the warning is under test.
        eng::decodeImage(cut, &error, &warning);
        EXPECT_NE(warning.find("truncated"), std::string::npos);
    }
}

TEST(ImageTest, APhotoLargerThanATextureIsScaledDownToFit) {
    TempDir dir;
    // Both sides are halved, 5000 x 40 to 2500 x 20, so the 125 to 1 shape is kept.
    const eng::Image img = eng::decodeImage(pngOf(5000, 40, dir));
    EXPECT_LE(img.width, eng::kMaxTextureSide);
    EXPECT_EQ(img.width, 2500);
    EXPECT_EQ(img.height, 20);
    EXPECT_EQ(img.pixels.size(), 2500u * 20 * 4);
}

TEST(ImageTest, AnEmptyAssetIsLoggedOnceByPath) {
    TempDir dir;
    LogCapture log;
    writeBytes(dir.file("empty.png"), "");
    auto& files = eng::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so the old root is kept and put back. That happens
    // before the assertions, because a failing ASSERT leaves the test at once.
    const std::string root = files.getAssetRoot();
    files.setAssetRoot(dir.path());
    EXPECT_TRUE(files.getDataFromFile("empty.png").empty());
    // The second read of the same file must still give nothing but add no log line.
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
    writeBytes(dir.file("cut.ttf"), font.substr(0, font.size() / 10));
    auto& files = eng::FileUtils::getInstance();
    const std::string root = files.getAssetRoot();
    files.setAssetRoot(dir.path());
    eng::TextStyle style;
    style.fontFile = "cut.ttf";
    style.fontSize = 30;
    eng::rasterizeText(style, "Score 120", {200, 40}, eng::TextHAlignment::CENTER,
                       eng::TextVAlignment::CENTER, 1);
    // The text differs from the first call, so a picture remembered for "Score 120" cannot answer
    // this one; the broken font has to be met again without a second message.
    eng::rasterizeText(style, "Score 130", {200, 40}, eng::TextHAlignment::CENTER,
                       eng::TextVAlignment::CENTER, 1);
    files.setAssetRoot(root);
    int named = 0;
    // The comparison adds 1 for a line naming the font and 0 otherwise, so other log lines do not
    // disturb the count.
    for (const auto& line : log.lines()) named += line.message.find("cut.ttf") != std::string::npos;
    EXPECT_EQ(named, 1) << "said once, by name";
}

} // namespace
