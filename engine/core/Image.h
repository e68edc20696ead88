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

// PNG or JPEG bytes to an image; empty on failure (with `error` set when given).
Image decodeImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// Writes straight (not premultiplied) RGBA rows from the top as a PNG. Returns false on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& straightRgba);

} // namespace eng
