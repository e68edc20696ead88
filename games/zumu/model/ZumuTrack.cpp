/*
 * Decodes the track's bytes into points in one pass, giving either the whole list or an error with
 * no points.
 */
#include "games/zumu/model/ZumuTrack.h"

#include <cmath>
#include <cstring>

namespace tg {

namespace {

float littleEndianFloat(const uint8_t* p) {
    // Built by shifts, so the byte order of the machine does not matter; memcpy then reinterprets
    // the bits without breaking aliasing rules.
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

TrackRead parseTrack(const std::vector<uint8_t>& bytes) {
    TrackRead out;
    // Rounds down to whole points: 20 bytes give 2 points and 4 stray bytes.
    const size_t count = bytes.size() / 8;
    if (count == 0) {
        out.error = bytes.empty() ? "the track file is missing or empty"
                                  : "the track file holds " + std::to_string(bytes.size()) +
                                        " bytes, less than one point (8 bytes)";
        return out;
    }
    out.points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const TrackPoint p{littleEndianFloat(&bytes[8 * i]), littleEndianFloat(&bytes[8 * i + 4])};
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            // One bad coordinate drops the points already read, because callers take an empty list
            // as unusable.
            out.points.clear();
            out.error = "track point " + std::to_string(i) + " is not a finite number";
            return out;
        }
        out.points.push_back(p);
    }
    if (const size_t extra = bytes.size() % 8)
        out.warning = "the track file ends in " + std::to_string(extra) + " stray bytes, ignored";
    return out;
}

} // namespace tg
