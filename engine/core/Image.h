#pragma once
// Decoded pictures. Pixels are RGBA8 with premultiplied alpha, rows from the top.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Pictures larger than this a side are refused before decoding (a 100-byte file can claim 40000 x 40000).
constexpr int kMaxPictureSide = 8192;
// Decoded pictures larger than this a side (a phone's photo) are scaled down to fit, keeping their shape.
constexpr int kMaxTextureSide = 4096;

// PNG or JPEG bytes to an image; empty on failure (with `error` set when given). Only a whole picture is
// decoded: PNG chunks from the header to IEND, JPEG segments to the end-of-image marker, each inside the
// data; a cut one is refused as truncated.
Image decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// Empty when the bytes are a whole PNG or JPEG (as decodeImage checks them), else what is wrong.
std::string pictureDefect(const std::vector<uint8_t>& bytes);
// The size a PNG or JPEG header claims, without decoding; false when the header is not one of them.
bool pictureSize(const std::vector<uint8_t>& bytes, int& width, int& height);
// Writes straight (not premultiplied) RGBA rows from the top as a PNG, whole or not at all (see
// writeFileReplacing). Returns false, with `why` when given, on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& straightRgba,
              std::string* why = nullptr);

} // namespace eng
