#pragma once
// A player's photo made fit for the puzzle: its size read from the file's header before anything is
// decoded (so a forged or giant picture is refused without allocating for it), and the decoded pixels
// scaled down to what the board can show.

#include <cstdint>
#include <string>
#include <vector>

namespace tg {

// Pictures larger than this on a side, or in area, are refused before decoding.
constexpr int kMaxPictureSide = 8192;
constexpr long long kMaxPicturePixels = 48LL * 1000 * 1000;

struct PictureHeader {
    enum class Format { Unknown, Png, Jpeg };
    Format format = Format::Unknown;
    int width = 0, height = 0; // 0 when the header does not say
};

// Reads the size from a PNG or JPEG header; Unknown for other bytes, sizes 0 for a truncated header.
PictureHeader readPictureHeader(const std::vector<uint8_t>& bytes);

// Empty when a picture of this header may be decoded, otherwise why not.
std::string pictureRefusal(const PictureHeader& header);

// The size a w x h picture is stored at: each axis shrunk on its own to at most `maxSide` (the picture is
// stretched per axis on the board anyway), never enlarged.
struct PictureSize {
    int width = 0, height = 0;
};
PictureSize fitPictureSize(int width, int height, int maxSide);

// Box-filter scale-down of RGBA rows (from the top) to `to`; each target pixel averages the source area it
// covers. `to` must not be larger than the source on either axis.
std::vector<uint8_t> shrinkRgba(const std::vector<uint8_t>& pixels, int width, int height, PictureSize to);

} // namespace tg
