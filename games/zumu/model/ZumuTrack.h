#pragma once
// The marble track: the file "my/data/data" is a headerless list of little-endian 32-bit float pairs
// (x, y), in design units from the bottom left of the design rectangle. Point 0 is where marbles enter,
// the last point is the hole. Bytes after the last whole pair are ignored (with a warning).
//
// A file that holds no point, or a coordinate that is not a finite number, is unusable: the result has
// no points and says why.

#include <cstdint>
#include <string>
#include <vector>

namespace tg {

struct TrackPoint {
    float x = 0, y = 0;
};

struct TrackRead {
    std::vector<TrackPoint> points; // empty when the file is unusable
    std::string error;              // why it is unusable
    std::string warning;            // usable, but something is odd
};

TrackRead parseTrack(const std::vector<uint8_t>& bytes);

} // namespace tg
