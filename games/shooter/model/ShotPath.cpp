#include "games/shooter/model/ShotPath.h"

#include <cmath>
#include <limits>

namespace tg {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180;
constexpr float kNever = std::numeric_limits<float>::infinity();

// The distance along the unit direction d from p at which p first comes within `reach` of c; 0 when it
// already is, kNever when it never does going forward.
float meetCircle(ShotPoint p, ShotPoint d, ShotPoint c, float reach) {
    const float ox = p.x - c.x, oy = p.y - c.y;
    const float gap = ox * ox + oy * oy - reach * reach;
    if (gap <= 0) return 0;
    const float b = ox * d.x + oy * d.y;
    if (b >= 0) return kNever; // moving away
    const float disc = b * b - gap;
    if (disc < 0) return kNever;
    return -b - std::sqrt(disc);
}

// Distance along d from p to the line where the coordinate `at` reaches `limit`, moving at `speed` towards
// it (kNever when moving away or along it).
float meetLine(float at, float speed, float limit) {
    if (speed == 0) return kNever;
    const float t = (limit - at) / speed;
    return t >= 0 ? t : kNever;
}

} // namespace

ShotPoint shotDirection(float aimDegrees) {
    const float a = aimDegrees * kRadiansPerDegree;
    return {std::sin(a), std::cos(a)};
}

ShotPoint launchPoint(ShotPoint centre, ShotPoint offset, float aimDegrees) {
    const float a = aimDegrees * kRadiansPerDegree;
    const float c = std::cos(a), s = std::sin(a);
    // Turned clockwise by the aim.
    return {centre.x + offset.x * c + offset.y * s, centre.y - offset.x * s + offset.y * c};
}

ShotPath traceShot(ShotPoint start, float aimDegrees, const ShotField& field) {
    ShotPath path;
    path.points.push_back(start);
    ShotPoint p = start;
    ShotPoint d = shotDirection(aimDegrees);
    const float r = field.shotRadius;
    for (int bounce = 0;; ++bounce) {
        float best = kNever;
        ShotPath::End end = ShotPath::End::Away;
        int target = -1;
        for (size_t i = 0; i < field.targets.size(); ++i) {
            const float t = meetCircle(p, d, field.targets[i].centre, r + field.targets[i].radius);
            if (t < best) best = t, end = ShotPath::End::Target, target = static_cast<int>(i);
        }
        if (field.ceiling) {
            const float t = p.y + r >= field.ceilingY ? 0 : meetLine(p.y, d.y, field.ceilingY - r);
            if (t < best) best = t, end = ShotPath::End::Ceiling, target = -1;
        }
        if (field.walls) {
            const float t =
                d.x < 0 ? meetLine(p.x, d.x, field.leftWall + r) : meetLine(p.x, d.x, field.rightWall - r);
            if (t < best) best = t, end = ShotPath::End::Wall, target = -1;
        }
        // Out of the box: the nearest of its sides ahead.
        const float away =
            std::fmin(d.x < 0 ? meetLine(p.x, d.x, field.minX) : meetLine(p.x, d.x, field.maxX),
                      d.y < 0 ? meetLine(p.y, d.y, field.minY) : meetLine(p.y, d.y, field.maxY));
        if (away < best) best = away, end = ShotPath::End::Away, target = -1;
        if (best == kNever) best = 0; // a zero box: nowhere to go
        p = {p.x + d.x * best, p.y + d.y * best};
        path.points.push_back(p);
        if (end == ShotPath::End::Wall && bounce < field.maxBounces) {
            d.x = -d.x;
            continue;
        }
        path.end = end;
        path.target = target;
        return path;
    }
}

} // namespace tg
