#include "engine/render/DamageRects.h"

#include <algorithm>

namespace eng {

namespace {

// Beyond this many rectangles the pairwise joining gets slow; they are snapped to a coarser grid first.
constexpr size_t kMostCompared = 48;

// Joins rectangles that overlap until none do.
void joinOverlapping(std::vector<DamageRect>& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size();) {
                if (rects[i].overlaps(rects[j])) {
                    rects[i] = rects[i].united(rects[j]);
                    rects.erase(rects.begin() + long(j));
                    joined = true;
                    j = i + 1;
                } else {
                    ++j;
                }
            }
    }
}

} // namespace

DamageRect DamageRect::united(const DamageRect& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

std::vector<DamageRect> joinDamage(std::vector<DamageRect> rects, int width, int height,
                                   const DamageCost& cost) {
    std::erase_if(rects, [](const DamageRect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; });
    for (int grid = 8; rects.size() > kMostCompared; grid *= 2) {
        for (DamageRect& r : rects) {
            r.x0 = r.x0 / grid * grid, r.y0 = r.y0 / grid * grid;
            r.x1 = std::min(width, (r.x1 + grid - 1) / grid * grid);
            r.y1 = std::min(height, (r.y1 + grid - 1) / grid * grid);
        }
        joinOverlapping(rects);
    }
    // The pair whose union adds the least, again and again, while that costs less than a pass.
    while (rects.size() > 1) {
        size_t bi = 0, bj = 1;
        long best = 0;
        bool found = false;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const long extra = rects[i].united(rects[j]).area() - rects[i].area() - rects[j].area();
                if (!found || extra < best) best = extra, bi = i, bj = j, found = true;
            }
        if (best > cost.passPixels && rects.size() <= cost.maxRects) break;
        rects[bi] = rects[bi].united(rects[bj]);
        rects.erase(rects.begin() + long(bj));
    }
    return rects;
}

} // namespace eng
