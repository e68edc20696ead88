"""Candies (my/bubble/1) and glossy balls (my/bubble/2).

Every kind differs by shape or symbol as well as by colour, so a colour-blind player can
tell them all apart.
"""

import math

from svgkit import Doc, darker, fmt, lighter, path_of, regular, sphere, star_points

# Candy kind -> (shape, colour). The order is the file number minus one.
CANDIES = [
    ("circle", "#f2364a"),
    ("square", "#ff8a1c"),
    ("triangle", "#1fb86a"),
    ("diamond", "#2f7cf6"),
    ("star", "#ffc61a"),
    ("heart", "#ff5cb0"),
    ("hexagon", "#9a55e8"),
    ("drop", "#19c3dc"),
    ("crescent", "#b8683a"),
    ("cross", "#8fd424"),
]

# Ball number -> (colour, symbol, symbol colour).
BALLS = [
    ("#ef3340", "heart", "#ffffff"),
    ("#ff8d1e", "star", "#ffffff"),
    ("#ffd21c", "ring", "#b36b00"),
    ("#37bf4b", "plus", "#ffffff"),
    ("#1cc4d8", "drop", "#ffffff"),
    ("#2f6ff0", "diamond", "#ffffff"),
    ("#9a4fe6", "triangle", "#ffffff"),
    ("#ff6fb8", "square", "#ffffff"),
    ("#9c5a32", "cross", "#ffffff"),
    ("#3c4260", "moon", "#ffe27a"),
]


def heart_path(cx, cy, s):
    """A heart about 2s wide centred on (cx, cy)."""
    def p(x, y):
        return "%s %s" % (fmt(cx + x * s), fmt(cy + y * s))
    return ("M%s C%s %s %s C%s %s %s C%s %s %s C%s %s %s Z" % (
        p(0, 0.95),
        p(-0.35, 0.65), p(-1.0, 0.25), p(-1.0, -0.3),
        p(-1.0, -0.8), p(-0.35, -1.0), p(0, -0.55),
        p(0.35, -1.0), p(1.0, -0.8), p(1.0, -0.3),
        p(1.0, 0.25), p(0.35, 0.65), p(0, 0.95)))


def drop_path(cx, cy, s):
    """A drop with its point up, about 1.6s wide and 2.2s high."""
    def p(x, y):
        return "%s %s" % (fmt(cx + x * s), fmt(cy + y * s))
    return "M%s C%s %s %s A%s 0 0 1 %s C%s %s %s Z" % (
        p(0, -1.15), p(0.15, -0.75), p(0.8, -0.2), p(0.8, 0.3),
        "%s %s" % (fmt(0.8 * s), fmt(0.8 * s)), p(-0.8, 0.3),
        p(-0.8, -0.2), p(-0.15, -0.75), p(0, -1.15))


def crescent_path(cx, cy, r, cut=0.8, shift=(0.5, -0.32)):
    """Outer circle of radius r minus an inner circle moved to the upper right."""
    ox, oy = cx + r * shift[0], cy + r * shift[1]
    ri = r * cut
    # Where the two circles cross.
    d = math.hypot(ox - cx, oy - cy)
    a = (r * r - ri * ri + d * d) / (2 * d)
    hgt = math.sqrt(max(r * r - a * a, 0.0))
    ux, uy = (ox - cx) / d, (oy - cy) / d
    mx, my = cx + a * ux, cy + a * uy
    p1 = (mx + hgt * -uy, my + hgt * ux)
    p2 = (mx - hgt * -uy, my - hgt * ux)
    return "M%s %s A%s %s 0 1 1 %s %s A%s %s 0 0 0 %s %s Z" % (
        fmt(p1[0]), fmt(p1[1]), fmt(r), fmt(r), fmt(p2[0]), fmt(p2[1]),
        fmt(ri), fmt(ri), fmt(p1[0]), fmt(p1[1]))


def cross_points(cx, cy, arm, half):
    a, h = arm, half
    return [(cx - h, cy - a), (cx + h, cy - a), (cx + h, cy - h), (cx + a, cy - h), (cx + a, cy + h),
            (cx + h, cy + h), (cx + h, cy + a), (cx - h, cy + a), (cx - h, cy + h), (cx - a, cy + h),
            (cx - a, cy - h), (cx - h, cy - h)]


def shape_d(shape, cx, cy):
    """Path data and the corner rounding (stroke width) of a candy silhouette."""
    if shape == "circle":
        r = 21.5
        return "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
            fmt(cx - r), fmt(cy), fmt(r), fmt(r), fmt(cx + r), fmt(cy), fmt(r), fmt(r), fmt(cx - r), fmt(cy)), 0
    if shape == "square":
        return path_of([(cx - 17, cy - 17), (cx + 17, cy - 17), (cx + 17, cy + 17), (cx - 17, cy + 17)]), 10
    if shape == "triangle":
        return path_of(regular(cx, cy + 3.5, 24, 3)), 8
    if shape == "diamond":
        return path_of([(cx, cy - 21), (cx + 17, cy), (cx, cy + 21), (cx - 17, cy)]), 7
    if shape == "star":
        return path_of(star_points(cx, cy + 1.5, 24, 11.5)), 5
    if shape == "heart":
        return heart_path(cx, cy + 1, 21.5), 2
    if shape == "hexagon":
        return path_of(regular(cx, cy, 23, 6, start_deg=0)), 4
    if shape == "drop":
        return drop_path(cx, cy + 3, 19.5), 2
    if shape == "crescent":
        return crescent_path(cx - 3, cy + 1, 22.5), 3
    if shape == "cross":
        return path_of(cross_points(cx, cy, 20, 7.5)), 6
    raise ValueError("unknown candy shape %r" % shape)


def candy(shape, base):
    doc = Doc(56, 56)
    cx = cy = 28
    d, round_w = shape_d(shape, cx, cy)
    join = 'stroke-linejoin="round"'
    sh = doc.blur(1.4)
    doc.add('<path d="%s" fill="#3a1030" opacity="0.35" stroke="#3a1030" stroke-width="%s" %s '
            'transform="translate(0 2.2)" filter="%s"/>' % (d, fmt(round_w + 2), join, sh))
    # Outline: the same silhouette stroked a little wider in a deep shade.
    doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" %s/>' % (
        d, darker(base, 0.5), darker(base, 0.5), fmt(round_w + 3), join))
    body = doc.rad([(0, lighter(base, 0.5)), (0.5, base), (1, darker(base, 0.3))], cx=0.4, cy=0.35, r=0.7,
                   fx=0.35, fy=0.25)
    doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" %s/>' % (d, body, body, fmt(round_w), join))
    # Gloss on the upper half and a small sparkle, clipped to the candy.
    clip = doc.clip('<path d="%s" stroke="#000" stroke-width="%s" %s/>' % (d, fmt(round_w), join))
    gloss = doc.lin([(0, "#ffffff", 0.75), (1, "#ffffff", 0.0)])
    doc.add('<g clip-path="%s"><ellipse cx="%s" cy="%s" rx="17" ry="11" fill="%s"/>'
            '<ellipse cx="%s" cy="%s" rx="14" ry="4" fill="%s" opacity="0.25"/></g>' % (
                clip, fmt(cx - 3), fmt(cy - 12), gloss, fmt(cx + 2), fmt(cy + 15), lighter(base, 0.7)))
    doc.add('<circle cx="%s" cy="%s" r="2.4" fill="#ffffff" opacity="0.95"/>' % (fmt(cx - 9), fmt(cy - 11)))
    return doc.svg()


def colour_bomb():
    """Rainbow sphere with sprinkles: matches any colour."""
    doc = Doc(56, 56)
    cx = cy = 28
    r = 24
    sh = doc.blur(1.5)
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="#3a1030" opacity="0.35" filter="%s"/>' % (
        cx, cy + 2.2, r - 1, sh))
    colours = ["#ff3b4e", "#ff9020", "#ffd21c", "#3cc84a", "#1cc4d8", "#3270f0", "#9a4fe6", "#ff5cb0"]
    n = len(colours)
    clip = doc.clip('<circle cx="%d" cy="%d" r="%d"/>' % (cx, cy, r))
    wedges = []
    for i, c in enumerate(colours):
        a0 = math.radians(-90 + 360.0 * i / n - 2)
        a1 = math.radians(-90 + 360.0 * (i + 1) / n + 2)
        wedges.append('<path d="M%d %d L%s %s A40 40 0 0 1 %s %s Z" fill="%s"/>' % (
            cx, cy, fmt(cx + 40 * math.cos(a0)), fmt(cy + 40 * math.sin(a0)),
            fmt(cx + 40 * math.cos(a1)), fmt(cy + 40 * math.sin(a1)), c))
    doc.add('<g clip-path="%s">%s</g>' % (clip, "".join(wedges)))
    shade = doc.rad([(0, "#ffffff", 0.55), (0.45, "#ffffff", 0.0), (0.8, "#200830", 0.1), (1, "#200830", 0.5)],
                    cx=0.4, cy=0.35, r=0.7, fx=0.33, fy=0.25)
    doc.add('<circle cx="%d" cy="%d" r="%d" fill="%s" stroke="#4a1a5a" stroke-width="1.5"/>' % (cx, cy, r, shade))
    # Chocolate-sprinkle dots in white so the rainbow still reads as one special piece.
    for (x, y, a) in [(20, 30, 20), (34, 22, -40), (37, 36, 70), (26, 40, -10), (16, 20, 60), (42, 28, 10),
                      (30, 31, 45), (24, 15, -60)]:
        doc.add('<rect x="%s" y="%s" width="6" height="2.4" rx="1.2" fill="#ffffff" opacity="0.9" '
                'transform="rotate(%d %d %d)"/>' % (fmt(x - 3), fmt(y - 1.2), a, x, y))
    hl = doc.rad([(0, "#ffffff", 0.95), (1, "#ffffff", 0)])
    doc.add('<ellipse cx="20" cy="16" rx="9" ry="5" fill="%s" transform="rotate(-30 20 16)"/>' % hl)
    return doc.svg()


def bomb():
    doc = Doc(56, 56)
    cx, cy, r = 27, 32, 20
    sh = doc.blur(1.5)
    doc.add('<circle cx="%d" cy="%s" r="%d" fill="#1a0820" opacity="0.4" filter="%s"/>' % (cx, cy + 2.2, r, sh))
    # Fuse cap and fuse.
    doc.add('<rect x="30" y="9" width="11" height="9" rx="2.5" fill="#7d8596" stroke="#3a3f50" stroke-width="1.2" '
            'transform="rotate(35 35 13)"/>')
    doc.add('<path d="M38 9 C40 4 45 4 47 7" fill="none" stroke="#8b5a2b" stroke-width="2.4" '
            'stroke-linecap="round"/>')
    sphere(doc, cx, cy, r, "#33395a")
    # Spark: a small bright star at the tip of the fuse.
    glow = doc.rad([(0, "#fff6c0", 1), (0.4, "#ffc62a", 0.9), (1, "#ff6a00", 0)])
    doc.add('<circle cx="48" cy="7" r="7" fill="%s"/>' % glow)
    doc.add('<path d="%s" fill="#ffffff"/>' % path_of(star_points(48, 7, 5.5, 1.8, n=4, start_deg=-90)))
    # A red band round its belly marks it out from the dark ball candies.
    doc.add('<path d="M12 34 Q27 42 42 34" fill="none" stroke="#ff4b5c" stroke-width="3" stroke-linecap="round" '
            'opacity="0.9"/>')
    return doc.svg()


def symbol(doc, kind, cx, cy, colour):
    s = 8.0
    outline = 'stroke="%s" stroke-opacity="0.35" stroke-width="1"' % ("#000000" if colour == "#ffffff" else "#ffffff")
    if kind == "heart":
        doc.add('<path d="%s" fill="%s" %s/>' % (heart_path(cx, cy + 0.5, s), colour, outline))
    elif kind == "star":
        doc.add('<path d="%s" fill="%s" stroke-linejoin="round" %s/>' % (
            path_of(star_points(cx, cy + 0.7, s + 1.5, s * 0.45)), colour, outline))
    elif kind == "ring":
        doc.add('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="3.4"/>' % (
            fmt(cx), fmt(cy), fmt(s - 1.5), colour))
    elif kind == "plus":
        doc.add('<path d="%s" fill="%s" %s/>' % (path_of(cross_points(cx, cy, s, 2.6)), colour, outline))
    elif kind == "drop":
        doc.add('<path d="%s" fill="%s" %s/>' % (drop_path(cx, cy + 1, s * 0.85), colour, outline))
    elif kind == "diamond":
        doc.add('<path d="%s" fill="%s" %s/>' % (
            path_of([(cx, cy - s - 1), (cx + s * 0.75, cy), (cx, cy + s + 1), (cx - s * 0.75, cy)]), colour, outline))
    elif kind == "triangle":
        doc.add('<path d="%s" fill="%s" stroke-linejoin="round" %s/>' % (
            path_of(regular(cx, cy + 1.5, s + 1, 3)), colour, outline))
    elif kind == "square":
        doc.add('<rect x="%s" y="%s" width="%s" height="%s" rx="1.5" fill="%s" %s/>' % (
            fmt(cx - s * 0.75), fmt(cy - s * 0.75), fmt(s * 1.5), fmt(s * 1.5), colour, outline))
    elif kind == "cross":
        doc.add('<path d="%s" fill="%s" %s transform="rotate(45 %s %s)"/>' % (
            path_of(cross_points(cx, cy, s + 0.5, 2.4)), colour, outline, fmt(cx), fmt(cy)))
    elif kind == "moon":
        doc.add('<path d="%s" fill="%s"/>' % (crescent_path(cx - 0.5, cy + 0.5, s + 0.5, cut=0.72), colour))
    else:
        raise ValueError("unknown ball symbol %r" % kind)


def ball(base, kind, sym_colour):
    doc = Doc(50, 50)
    sphere(doc, 25, 25, 24.6, base)
    symbol(doc, kind, 25, 26, sym_colour)
    return doc.svg()


def cue_ball():
    doc = Doc(50, 50)
    body = doc.rad([(0, "#ffffff"), (0.55, "#f4f4f8"), (0.85, "#cfd3e2"), (1, "#9aa0b8")], cx=0.38, cy=0.32,
                   r=0.75, fx=0.32, fy=0.25)
    doc.add('<circle cx="25" cy="25" r="24" fill="%s" stroke="#8a8fa8" stroke-width="1.2"/>' % body)
    hl = doc.rad([(0, "#ffffff", 1), (1, "#ffffff", 0)])
    doc.add('<ellipse cx="17" cy="14" rx="10" ry="6" fill="%s" transform="rotate(-30 17 14)"/>' % hl)
    doc.add('<circle cx="28" cy="28" r="3" fill="#ff4b6a" opacity="0.85"/>')
    return doc.svg()


def pictures():
    out = {}
    for i, (shape, colour) in enumerate(CANDIES):
        out["bubble/1/%d.png" % (i + 1)] = (56, 56, candy(shape, colour))
    out["bubble/1/xx.png"] = (56, 56, colour_bomb())
    out["bubble/1/zha_dan.png"] = (56, 56, bomb())
    for i, (colour, kind, sym) in enumerate(BALLS):
        out["bubble/2/%d.png" % (i + 1)] = (50, 50, ball(colour, kind, sym))
    out["btn/bai_qiu.png"] = (50, 50, cue_ball())
    return out
