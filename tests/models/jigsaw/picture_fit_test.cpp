// Photos made fit for the puzzle: sizes read from headers before decoding, refusals, and the scale-down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/jigsaw/model/PictureFit.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Format = tg::PictureHeader::Format;

void put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

Bytes pngHeader(uint32_t w, uint32_t h) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put32(b, 13);
    for (char c : std::string("IHDR")) b.push_back(static_cast<uint8_t>(c));
    put32(b, w);
    put32(b, h);
    return b;
}

// SOI, an APP0 segment, a table segment, then a frame header of the given marker.
Bytes jpegHeader(int w, int h, uint8_t frameMarker = 0xC0) {
    Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    b.insert(b.end(), {0xFF, 0xC4, 0x00, 0x04, 0x00, 0x00}); // a (tiny) Huffman table: not a frame
    b.insert(b.end(), {0xFF, frameMarker, 0x00, 0x11, 0x08});
    b.insert(b.end(), {static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h), static_cast<uint8_t>(w >> 8),
                       static_cast<uint8_t>(w)});
    b.insert(b.end(), {0x03, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    return b;
}

struct HeaderCase {
    const char* name;
    Bytes bytes;
    Format format;
    int width, height;
    bool allowed;
};

class PictureHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaders, SizeIsReadAndBoundedBeforeDecoding) {
    const HeaderCase& c = GetParam();
    const tg::PictureHeader h = tg::readPictureHeader(c.bytes);
    EXPECT_EQ(h.format, c.format);
    EXPECT_EQ(h.width, c.width);
    EXPECT_EQ(h.height, c.height);
    EXPECT_EQ(tg::pictureRefusal(h).empty(), c.allowed) << tg::pictureRefusal(h);
}

Bytes truncated(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureHeaders,
    ::testing::Values(
        HeaderCase{"Png", pngHeader(640, 480), Format::Png, 640, 480, true},
        HeaderCase{"TwelveMegapixelJpeg", jpegHeader(4000, 3000), Format::Jpeg, 4000, 3000, true},
        HeaderCase{"ProgressiveJpeg", jpegHeader(300, 200, 0xC2), Format::Jpeg, 300, 200, true},
        HeaderCase{"ForgedHugePng", pngHeader(40000, 40000), Format::Png, 40000, 40000, false},
        HeaderCase{"PngOverTheAreaBound", pngHeader(8192, 8192), Format::Png, 8192, 8192, false},
        HeaderCase{"PngOverTheSideBound", pngHeader(8193, 10), Format::Png, 8193, 10, false},
        HeaderCase{"PngWithNoSize", pngHeader(0, 100), Format::Png, 0, 100, false},
        HeaderCase{"TruncatedPng", truncated(pngHeader(640, 480), 20), Format::Png, 0, 0, false},
        HeaderCase{"TruncatedJpeg", truncated(jpegHeader(640, 480), 28), Format::Jpeg, 0, 0, false},
        HeaderCase{"Text", Bytes{'h', 'e', 'l', 'l', 'o'}, Format::Unknown, 0, 0, false},
        HeaderCase{"Empty", Bytes{}, Format::Unknown, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFit, EachAxisShrinksOnItsOwnAndNothingGrows) {
    EXPECT_EQ(tg::fitPictureSize(4000, 3000, 1080).width, 1080);
    EXPECT_EQ(tg::fitPictureSize(4000, 3000, 1080).height, 1080);
    EXPECT_EQ(tg::fitPictureSize(4000, 300, 1080).height, 300);
    EXPECT_EQ(tg::fitPictureSize(200, 100, 1080).width, 200);
}

TEST(PictureFit, ShrinkingAveragesTheAreaEachPixelCovers) {
    // 4 x 2, one row black and white pairs, one row of grey: 2 x 1 averages pairs down each column pair.
    const Bytes px = {0,   0,   0,   255, 255, 255, 255, 255, 10, 20, 30, 255, 30, 40, 50, 255,
                      100, 100, 100, 255, 100, 100, 100, 255, 10, 20, 30, 255, 30, 40, 50, 255};
    const Bytes out = tg::shrinkRgba(px, 4, 2, {2, 1});
    EXPECT_EQ(out, (Bytes{114, 114, 114, 255, 20, 30, 40, 255}));
    // An uneven ratio (5 to 2) covers every source pixel and keeps a flat colour flat.
    const Bytes flat(5 * 3 * 4, 77);
    EXPECT_EQ(tg::shrinkRgba(flat, 5, 3, {2, 2}), Bytes(2 * 2 * 4, 77));
    // Unchanged size is a copy.
    EXPECT_EQ(tg::shrinkRgba(px, 4, 2, {4, 2}), px);
}

} // namespace
