/*
 * Holds the billiards arithmetic apart from nodes and physics: rack layout, aim prediction, the
 * sweeping power bar, the test for rest and the text form of moves. aimLine takes from aimRay the
 * point where the cue ball's centre would meet the inner cushion lines, looks for a ball on the
 * way, and otherwise backs the outline off the cushion. Angles are degrees clockwise from up,
 * brought into -90 to 270 by normalizeAngle. PowerBar and RestWatch carry state between calls,
 * while the free functions depend only on their arguments.
 */
#include "games/billiard/model/BilliardModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tg::billiard {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLevel = 1e-9;     // a direction component this small counts as zero
constexpr double kOnSegment = 1e-4; // feet of balls on the segment's ends count as on it

struct Dir {
    double x, y;
};
Dir direction(float angle) {
    const double r = angle * kPi / 180;
    return {std::sin(r), std::cos(r)};
}

} // namespace

// Walks down the rows until i falls inside one. For i = 4 it stops at row 3 with first = 3, so j =
// 1: two radii left, one diameter right, the middle of the table.
TablePoint rackPosition(int i, float tableWidth) {
    assert(i >= 0 && i < kRackSize);
    int row = 1, first = 0; // rows of 1, 2, 3, 4, 5 balls
    while (i >= first + row) {
        first += row;
        ++row;
    }
    const int j = i - first;
    return {tableWidth / 2 - kBallRadius * (row - 1) + kBallDiameter * j,
            kRackApexY + kRackRowRise * (row - 1)};
}

// Shifts by 90 so that the remainder can be taken from zero: 300 becomes 390, then 30, then -60.
// Infinite or undefined input gives 0.
float normalizeAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    double a = std::fmod(static_cast<double>(degrees) + 90, 360);
    if (a < 0) a += 360;
    return static_cast<float>(a - 90);
}

float cueAngleToward(TablePoint cue, TablePoint touch) {
    const double deg =
        std::atan2(static_cast<double>(touch.y) - cue.y, static_cast<double>(touch.x) - cue.x) * 180 / kPi;
    // atan2 counts counterclockwise from the right, hence the subtraction: a touch straight right
    // gives 90, straight left -90, straight down 180.
    return normalizeAngle(static_cast<float>(90 - deg));
}

AimRay aimRay(TablePoint c, float angle) {
    const Dir d = direction(angle);
    const double inf = std::numeric_limits<double>::infinity();
    // Distances along the aim to the nearest side line and to the top or bottom line. An aim
    // parallel to a line never reaches it and keeps infinity, so the other one decides.
    double sx = inf, sy = inf;
    if (d.x > kLevel) sx = (kInnerRight - c.x) / d.x;
    if (d.x < -kLevel) sx = (kInnerLeft - c.x) / d.x;
    if (d.y > kLevel) sy = (kInnerTop - c.y) / d.y;
    if (d.y < -kLevel) sy = (kInnerBottom - c.y) / d.y;
    // A ball already past a line gives a negative distance; as zero, it makes the ray end at the
    // ball itself.
    sx = std::max(sx, 0.0);
    sy = std::max(sy, 0.0);
    AimRay ray;
    if (sy <= sx) { // a corner counts as the top or bottom line
        ray.wall = d.y > 0 ? kWallTop : kWallBottom;
        ray.end = {static_cast<float>(c.x + d.x * sy), d.y > 0 ? kInnerTop : kInnerBottom};
        if (sy == 0) ray.end = c;
    } else {
        ray.wall = d.x > 0 ? kWallRight : kWallLeft;
        ray.end = {d.x > 0 ? kInnerRight : kInnerLeft, static_cast<float>(c.y + d.y * sx)};
        if (sx == 0) ray.end = c;
    }
    return ray;
}

AimLine aimLine(TablePoint c, float angle, const std::vector<TablePoint>& balls) {
    const Dir d = direction(angle);
    const AimRay ray = aimRay(c, angle);
    AimLine line;
    line.wall = ray.wall;
    const double reach = (ray.end.x - c.x) * d.x + (ray.end.y - c.y) * d.y;

    double best = 99999, bestAlong = 0;
    for (size_t i = 0; i < balls.size(); ++i) {
        const double vx = balls[i].x - c.x, vy = balls[i].y - c.y;
        // Aiming straight up, a ball 10 to the left has vx = -10 and so lateral 10. From one
        // diameter sideways the cue ball passes without hitting.
        const double lateral = vy * d.x - vx * d.y; // positive to the left of the aim
        if (std::fabs(lateral) >= kBallDiameter) continue;
        const double along = vx * d.x + vy * d.y;
        const double dist = std::sqrt(vx * vx + vy * vy);
        // Drops balls behind the cue ball or beyond the cushion, and keeps the one whose centre is
        // nearest; on a tie the earlier index stays.
        if (along < -kOnSegment || along > reach + kOnSegment || !(dist < best)) continue;
        best = dist;
        bestAlong = along;
        line.target = static_cast<int>(i);
        line.lateral = static_cast<float>(lateral);
    }
    if (line.target >= 0) {
        const double l = line.lateral;
        // At contact the centres are one diameter apart, so the outline stops short of the ball's
        // foot by the other side of a right triangle. With a diameter of 10 and a ball 6 to the
        // side that is 8.
        const double s = bestAlong - std::sqrt(kBallDiameter * kBallDiameter - l * l);
        line.ghost = {static_cast<float>(c.x + s * d.x), static_cast<float>(c.y + s * d.y)};
        return line;
    }

    // One radius back from the cushion line, along the aim.
    double ex = ray.end.x, ey = ray.end.y;
    const bool sideWall = ray.wall == kWallLeft || ray.wall == kWallRight;
    // The share of the aim that points into the wall. At 0.5 the outline must go back two radii
    // along the aim to stand one radius off the line.
    const double across = std::fabs(sideWall ? d.x : d.y);
    if (across > kLevel) {
        ex -= kBallRadius / across * d.x;
        ey -= kBallRadius / across * d.y;
    }
    // Near a corner the other line is closer than a radius: slide back along the aim until it only
    // touches it.
    if (!sideWall && std::fabs(d.x) > kLevel) {
        // Signed overlap with the side line. Moving x by k and y by k times the slope keeps the
        // outline on the aim.
        double k = 0;
        if (ex - kBallRadius < kInnerLeft)
            k = kInnerLeft - (ex - kBallRadius);
        else if (ex + kBallRadius > kInnerRight)
            k = kInnerRight - (ex + kBallRadius);
        ex += k;
        ey += k * d.y / d.x;
    } else if (sideWall && std::fabs(d.y) > kLevel) {
        // The same correction with the axes exchanged, for the top and bottom lines.
        double k = 0;
        if (ey - kBallRadius < kInnerBottom)
            k = kInnerBottom - (ey - kBallRadius);
        else if (ey + kBallRadius > kInnerTop)
            k = kInnerTop - (ey + kBallRadius);
        ex += k * d.x / d.y;
        ey += k;
    }
    // A cue ball already at the line (in a pocket mouth) draws its outline where it is.
    if ((ex - c.x) * d.x + (ey - c.y) * d.y < 0) ex = c.x, ey = c.y;
    line.ghost = {static_cast<float>(ex), static_cast<float>(ey)};
    return line;
}

// Sweeps between kMinFill and the full height, turning at each end. Overshoot is cut off, so even
// a long frame leaves the fill in range.
void PowerBar::tick(float dt) {
    if (!charging_) return;
    const float h = fill_ + (rising_ ? 1 : -1) * dt * kSweepPerSecond;
    if (h >= height_) {
        fill_ = height_;
        rising_ = false;
    } else if (h <= kMinFill) {
        fill_ = kMinFill;
        rising_ = true;
    } else {
        fill_ = h;
    }
}

// Power 0 gives kMinFill, 1 the full height and 0.5 the middle between them.
void PowerBar::setPower(float power) {
    power = std::clamp(power, 0.0f, 1.0f);
    fill_ = kMinFill + power * (height_ - kMinFill);
}

bool RestWatch::moved(TablePoint now, TablePoint seen) {
    return std::fabs(now.x - seen.x) > kTolerance || std::fabs(now.y - seen.y) > kTolerance;
}

// Records at most one moved ball a call and stops there, so rest is reported only by a call in
// which nothing differs. If two balls have rolled and stopped, two calls return false and the
// third true. Slow drift adds up against the recorded position and still counts.
bool RestWatch::check(TablePoint cue, const std::vector<TablePoint>& balls) {
    assert(balls.size() == balls_.size());
    if (moved(cue, cue_)) {
        cue_ = cue;
        return false;
    }
    for (size_t i = 0; i < balls_.size() && i < balls.size(); ++i)
        if (moved(balls[i], balls_[i])) {
            balls_[i] = balls[i];
            return false;
        }
    return true;
}

// Later balls move down one index, so the caller must erase the same index from its own list.
void RestWatch::remove(int index) {
    assert(index >= 0 && index < static_cast<int>(balls_.size()));
    balls_.erase(balls_.begin() + index);
}

namespace {

// The words are views into the text and are valid only as long as it is.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<float> number(std::string_view word) {
    // strtof needs a terminated string, which a view need not be; 31 characters and the terminator
    // fill the buffer.
    if (word.empty() || word.size() > 31) return std::nullopt;
    char buf[32];
    word.copy(buf, word.size());
    buf[word.size()] = '\0';
    char* end = nullptr;
    const float v = std::strtof(buf, &end);
    // Refuses trailing characters, as in "12x", and the words strtof reads as infinite or
    // undefined.
    if (end != buf + word.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

std::optional<BilliardMove> parseBilliardMove(std::string_view text) {
    const std::vector<std::string_view> w = words(text);
    if (w.empty()) return std::nullopt;
    BilliardMove move;
    if (w[0] == "aim" && w.size() == 2) {
        move.kind = BilliardMove::Kind::Aim;
    } else if (w[0] == "shoot" && w.size() == 3) {
        move.kind = BilliardMove::Kind::Shoot;
        const std::optional<float> power = number(w[2]);
        // A power out of range refuses the whole move, while an angle is wrapped instead: "aim
        // 450" becomes 90.
        if (!power || *power < 0 || *power > 1) return std::nullopt;
        move.power = *power;
    } else {
        return std::nullopt;
    }
    const std::optional<float> angle = number(w[1]);
    if (!angle) return std::nullopt;
    move.angle = normalizeAngle(*angle);
    return move;
}

std::string formatBilliardMove(const BilliardMove& move) {
    char buf[64];
    if (move.kind == BilliardMove::Kind::Aim)
        std::snprintf(buf, sizeof buf, "aim %.3f", static_cast<double>(move.angle));
    else
        std::snprintf(buf, sizeof buf, "shoot %.3f %.3f", static_cast<double>(move.angle),
                      static_cast<double>(move.power));
    return buf;
}

} // namespace tg::billiard
