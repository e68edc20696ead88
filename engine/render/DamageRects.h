#pragma once
// The rectangles a changed frame redraws. Each is one more pass over the commands that reach into it, so
// a set of small ones (marbles along a track, balls on a table) costs what their pixels cost, and two are
// joined only when the pixels the join adds cost less than the pass it saves.

#include <cstddef>
#include <vector>

namespace eng {

struct DamageRect {
    int x0, y0, x1, y1; // pixels, rows from the bottom, half-open
    long area() const { return long(x1 - x0) * long(y1 - y0); }
    DamageRect united(const DamageRect& o) const;
    bool overlaps(const DamageRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool operator==(const DamageRect&) const = default;
};

struct DamageCost {
    long passPixels = 4096; // what one more pass costs, in pixels redrawn
    size_t maxRects = 16;   // never more passes than this
};

// Joins `rects` (any order, overlapping or not) within a `width` x `height` frame: two join while the
// pixels their union adds over both cost no more than a pass, or while more than `maxRects` are left
// (the pair that adds the least first). Every pixel of the input stays covered.
std::vector<DamageRect> joinDamage(std::vector<DamageRect> rects, int width, int height,
                                   const DamageCost& cost = {});

} // namespace eng
