/*
 * Finds a picture's size in its raw bytes, judges that size and, once the picture is decoded
 * elsewhere, averages its pixels down. A file with a known signature but an incomplete header
 * keeps its format with size 0, which lets the refusal text tell a damaged picture from a foreign
 * file. The functions share no state, but their order matters: the scaling steps only assert their
 * sizes and rely on the earlier refusal.
 */
#include "games/jigsaw/model/PictureFit.h"

#include <algorithm>
#include <cassert>

namespace tg {

namespace {

int bigEndian16(const std::vector<uint8_t>& b, size_t at) { return b[at] << 8 | b[at + 1]; }

// Reads four bytes without a bounds check, so callers test the length first. The top byte is
// widened before the shift because a value such as 0xFF << 24 does not fit a 32-bit int.
long long bigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<long long>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// A 32-bit size field can exceed an int. Capped at 2^30 it fits and is still far over the side
// limit, so it is refused as too large.
int clampSide(long long v) { return static_cast<int>(std::min<long long>(v, 1LL << 30)); }

PictureHeader readPng(const std::vector<uint8_t>& b) {
    PictureHeader h;
    h.format = PictureHeader::Format::Png;
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
    if (b.size() < 24 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return h;
    h.width = clampSide(bigEndian32(b, 16));
    h.height = clampSide(bigEndian32(b, 20));
    return h;
}

PictureHeader readJpeg(const std::vector<uint8_t>& b) {
    PictureHeader h;
    h.format = PictureHeader::Format::Jpeg;
    size_t at = 2;
    // Walks from segment to segment, starting behind the two opening bytes. Four bytes must
    // remain: 0xFF, the marker and the two-byte length.
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return h; // lost the marker chain
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        const int length = bigEndian16(b, at + 2);
        // Start-of-frame markers C0..CF carry the size, except C4 (tables), C8 (reserved), CC (arithmetic).
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // The size ends nine bytes into the segment: marker (2), length (2), sample precision
            // (1), height (2), width (2). Height comes first.
            if (at + 9 > b.size()) return h;
            h.height = bigEndian16(b, at + 5);
            h.width = bigEndian16(b, at + 7);
            return h;
        }
        if (marker == 0xDA || length < 2) return h; // image data before any frame header
        // The length counts its own two bytes but not the marker's. A segment at 2 with length 16
        // leads to 2 + 2 + 16 = 20.
        at += 2 + static_cast<size_t>(length);
    }
    return h;
}

} // namespace

PictureHeader readPictureHeader(const std::vector<uint8_t>& b) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::equal(kPng, kPng + 8, b.begin())) return readPng(b);
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return readJpeg(b);
    return {};
}

std::string pictureRefusal(const PictureHeader& h) {
    if (h.format == PictureHeader::Format::Unknown) return "not a PNG or JPEG picture";
    if (h.width <= 0 || h.height <= 0) return "the picture's header gives no size";
    // Sides within the limit can still make too large an area: 8000 x 7000 is 56 million pixels
    // and is refused. The product is formed in 64 bits.
    if (h.width > kMaxPictureSide || h.height > kMaxPictureSide ||
        static_cast<long long>(h.width) * h.height > kMaxPicturePixels)
        return "the picture is too large (" + std::to_string(h.width) + " x " + std::to_string(h.height) +
               ")";
    return {};
}

PictureSize fitPictureSize(int width, int height, int maxSide) {
    assert(maxSide > 0);
    return {std::min(width, maxSide), std::min(height, maxSide)};
}

std::vector<uint8_t> shrinkRgba(const std::vector<uint8_t>& pixels, int width, int height, PictureSize to) {
    assert(to.width > 0 && to.height > 0 && to.width <= width && to.height <= height);
    assert(pixels.size() >= static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> out(static_cast<size_t>(to.width) * to.height * 4);
    // Source spans in whole pixels: target column x covers [x * W / w, (x + 1) * W / w).
    auto span = [](int i, int from, int into) {
        // Shrinking 5 columns to 2 gives the spans [0, 2) and [2, 5). Neighbouring spans share
        // their border, so each source pixel counts once, and a span holds at least one pixel,
        // which keeps the divisor below from being zero.
        const long long a = static_cast<long long>(i) * from / into;
        const long long b = static_cast<long long>(i + 1) * from / into;
        return std::pair<int, int>(static_cast<int>(a), static_cast<int>(std::max(b, a + 1)));
    };
    std::vector<uint64_t> sums(static_cast<size_t>(to.width) * 4);
    for (int y = 0; y < to.height; ++y) {
        const auto [y0, y1] = span(y, height, to.height);
        std::fill(sums.begin(), sums.end(), 0);
        for (int sy = y0; sy < y1; ++sy) {
            const uint8_t* row = pixels.data() + static_cast<size_t>(sy) * width * 4;
            for (int x = 0; x < to.width; ++x) {
                const auto [x0, x1] = span(x, width, to.width);
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sums[x * 4 + c] += row[sx * 4 + c];
            }
        }
        for (int x = 0; x < to.width; ++x) {
            const auto [x0, x1] = span(x, width, to.width);
            const uint64_t count = static_cast<uint64_t>((x1 - x0) * (y1 - y0));
            uint8_t* dst = out.data() + (static_cast<size_t>(y) * to.width + x) * 4;
            // Adding half the count rounds to the nearest value: a sum of 7 over 4 pixels gives (7
            // + 2) / 4 = 2, where plain division would give 1.
            for (int c = 0; c < 4; ++c) dst[c] = static_cast<uint8_t>((sums[x * 4 + c] + count / 2) / count);
        }
    }
    return out;
}

} // namespace tg
