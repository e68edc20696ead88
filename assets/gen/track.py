"""The marble track: one curve, written as the point file my/data/data and drawn as my/bg/path.png.

usage: track.py --rsvg PATH --out DIR/my --work DIR

The points are in design units from the bottom left of the 450 x 800 design rectangle. The game
draws path.png centred at (225, 30 + height / 2), so the picture pixel (px, py) counted from its top
left is the design point (px, 30 + height - py); the drawing below uses exactly that mapping.
"""

import argparse
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import SCALES, Doc, fmt, render  # noqa: E402

STEP = 0.4  # units between points: marbles 50 wide sit 125 points apart
SHOOTER = (225.0, 300.0)
MIN_SHOOTER_DIST = 70.0
MIN_SELF_DIST = 55.0
Y_MIN, Y_MAX = 35.0, 640.0
X_MIN, X_MAX = 0.0, 450.0
LENGTH_RANGE = (2000.0, 2600.0)

PICTURE_W, PICTURE_H = 450, 616
PICTURE_Y0 = 30  # design y of the picture's bottom edge

# A rounded-rectangle spiral turning clockwise around the shooter: it comes in along the top from
# the left edge, runs down the right side, along the bottom and up the left, and then winds one
# ring further in to the hole.
CENTRE = (225.0, 330.0)
HALF_W0, HALF_H0 = 196.0, 284.0  # outer ring half extents
SHRINK_PER_TURN = 70.0  # ring spacing, both axes
SQUARENESS = 3.2  # superellipse exponent: 2 is an ellipse, larger is boxier
TURNS = 1.75


def _spow(v, e):
    return math.copysign(abs(v) ** e, v)


def _spiral(phi):
    t = phi / (2 * math.pi)
    ax = HALF_W0 - SHRINK_PER_TURN * t
    by = HALF_H0 - SHRINK_PER_TURN * t
    th = math.pi / 2 - phi
    e = 2.0 / SQUARENESS
    return (CENTRE[0] + ax * _spow(math.cos(th), e), CENTRE[1] + by * _spow(math.sin(th), e))


def dense_curve():
    """The curve as a fine polyline: lead-in from the left edge, then the spiral."""
    top = _spiral(0.0)
    pts = [(X_MIN + 2.0 + (top[0] - X_MIN - 2.0) * i / 400.0, top[1]) for i in range(400)]
    n = 60000
    end = TURNS * 2 * math.pi
    pts += [_spiral(end * i / n) for i in range(n + 1)]
    return pts


def resample(pts, step):
    """Points exactly `step` apart (chord length) walking along the polyline."""
    out = [pts[0]]
    cur = pts[0]
    i = 1
    while i < len(pts):
        nx, ny = pts[i]
        d = math.hypot(nx - cur[0], ny - cur[1])
        if d >= step:
            # Find the point on segment (pts[i-1], pts[i]) at distance `step` from cur.
            ax, ay = pts[i - 1]
            lo, hi = 0.0, 1.0
            for _ in range(40):
                mid = (lo + hi) / 2
                px, py = ax + (nx - ax) * mid, ay + (ny - ay) * mid
                if math.hypot(px - cur[0], py - cur[1]) < step:
                    lo = mid
                else:
                    hi = mid
            cur = (ax + (nx - ax) * hi, ay + (ny - ay) * hi)
            out.append(cur)
        else:
            i += 1
    return out


def check(points):
    """Fails the build if the track breaks one of the rules the game depends on."""
    errors = []
    length = STEP * (len(points) - 1)
    if not LENGTH_RANGE[0] <= length <= LENGTH_RANGE[1]:
        errors.append("length %.0f outside %s" % (length, LENGTH_RANGE))
    for i, (x, y) in enumerate(points):
        if not (X_MIN <= x <= X_MAX and Y_MIN <= y <= Y_MAX):
            errors.append("point %d (%.1f, %.1f) out of bounds" % (i, x, y))
            break
    dmin = min(math.hypot(x - SHOOTER[0], y - SHOOTER[1]) for x, y in points)
    if dmin < MIN_SHOOTER_DIST:
        errors.append("track comes %.1f from the shooter" % dmin)
    for a, b in zip(points, points[1:]):
        if abs(math.hypot(b[0] - a[0], b[1] - a[1]) - STEP) > 0.01:
            errors.append("uneven spacing")
            break
    # Self distance: parts of the track more than 120 units apart along it must stay apart.
    sub = points[::10]
    gap = int(120 / (STEP * 10))
    worst = 1e9
    for i in range(len(sub)):
        xi, yi = sub[i]
        for j in range(i + gap, len(sub)):
            d = (sub[j][0] - xi) ** 2 + (sub[j][1] - yi) ** 2
            if d < worst:
                worst = d
    worst = math.sqrt(worst)
    if worst < MIN_SELF_DIST + 1.0:
        errors.append("track comes %.1f close to itself" % worst)
    return errors, length, dmin, worst


def to_picture(p):
    return (p[0], PICTURE_Y0 + PICTURE_H - p[1])


def track_svg(points):
    doc = Doc(PICTURE_W, PICTURE_H)
    pic = [to_picture(p) for p in points[::5]] + [to_picture(points[-1])]
    d = "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in pic)
    line = 'd="%s" fill="none" stroke-linecap="round" stroke-linejoin="round"' % d
    shadow = doc.blur(4)
    doc.add('<path %s stroke="#2a1040" stroke-width="62" opacity="0.35" transform="translate(0 4)" filter="%s"/>'
            % (line, shadow))
    doc.add('<path %s stroke="#ffffff" stroke-width="62"/>' % line)
    doc.add('<path %s stroke="#ff9ccb" stroke-width="57"/>' % line)
    doc.add('<path %s stroke="#7a3f9a" stroke-width="52"/>' % line)
    doc.add('<path %s stroke="#5a2a7a" stroke-width="44"/>' % line)
    doc.add('<path %s stroke="#ffffff" stroke-width="2" stroke-dasharray="2 18" opacity="0.35"/>' % line)
    # The entry: a candy pipe mouth at the left edge.
    sx, sy = to_picture(points[0])
    pipe = doc.lin([(0, "#ffe07a"), (0.5, "#ffb31a"), (1, "#d98a00")], x1=0, y1=0, x2=0, y2=1)
    doc.add('<rect x="%s" y="%s" width="26" height="70" rx="8" fill="%s" stroke="#a86400" stroke-width="2"/>' % (
        fmt(sx - 6), fmt(sy - 35), pipe))
    # The end: a dark hole in a glossy golden ring with a red warning glow.
    ex, ey = to_picture(points[-1])
    glow = doc.rad([(0, "#ff4b6a", 0.55), (1, "#ff4b6a", 0)])
    doc.add('<circle cx="%s" cy="%s" r="46" fill="%s"/>' % (fmt(ex), fmt(ey), glow))
    ring = doc.rad([(0, "#fff6c0"), (0.6, "#ffc21a"), (1, "#c47a00")], cx=0.4, cy=0.3, r=0.7)
    doc.add('<circle cx="%s" cy="%s" r="31" fill="%s" stroke="#8a5200" stroke-width="2"/>' % (fmt(ex), fmt(ey), ring))
    hole = doc.rad([(0, "#000000"), (0.75, "#1a0826"), (1, "#3a1a50")], cx=0.5, cy=0.6, r=0.6)
    doc.add('<circle cx="%s" cy="%s" r="23" fill="%s"/>' % (fmt(ex), fmt(ey), hole))
    doc.add('<ellipse cx="%s" cy="%s" rx="16" ry="5" fill="#ffffff" opacity="0.45"/>' % (fmt(ex - 4),
                                                                                       fmt(ey - 24)))
    return doc.svg()


def build():
    points = resample(dense_curve(), STEP)
    return points


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rsvg", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    points = build()
    errors, length, dshoot, dself = check(points)
    if errors:
        sys.stderr.write("track rules broken: %s\n" % "; ".join(errors))
        raise SystemExit(1)
    os.makedirs(os.path.join(args.out, "data"), exist_ok=True)
    with open(os.path.join(args.out, "data", "data"), "wb") as f:
        f.write(b"".join(struct.pack("<ff", x, y) for x, y in points))
    render(args.rsvg, None, track_svg(points), os.path.join(args.work, "svg", "bg", "path.svg"),
           os.path.join(args.out, "bg", "path.png"), PICTURE_W, PICTURE_H, SCALES)
    print("track: %d points, %.0f units, %.0f from the shooter, %.0f from itself" % (
        len(points), length, dshoot, dself))


if __name__ == "__main__":
    main()
