"""Big pictures: the two backgrounds, the built-in puzzle picture and the billiard table (my/bg)."""

import math
import random

from pieces import CANDIES, shape_d
from svgkit import Doc, darker, fmt, lighter, path_of, sphere, star_points

INK = "#2a1040"


def _bokeh(doc, rng, w, h, n, colours, rmin, rmax, omin, omax):
    for _ in range(n):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(rmin, rmax)
        c = rng.choice(colours)
        g = doc.rad([(0, c, rng.uniform(omin, omax)), (0.7, c, omin * 0.5), (1, c, 0)])
        doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(x), fmt(y), fmt(r), g))


def _floating_candies(doc, rng, spots, scale_range, opacity):
    """Big soft candy silhouettes drifting around the edges; the middle stays calm."""
    for x, y in spots:
        shape, colour = rng.choice(CANDIES)
        s = rng.uniform(*scale_range)
        rot = rng.uniform(-30, 30)
        d, round_w = shape_d(shape, 0, 0)
        body = doc.rad([(0, lighter(colour, 0.6)), (0.6, lighter(colour, 0.2)), (1, colour)], cx=0.4, cy=0.35,
                       r=0.7)
        doc.add('<g transform="translate(%s %s) rotate(%s) scale(%s)" opacity="%s">'
                '<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                '<ellipse cx="-4" cy="-11" rx="12" ry="6" fill="#ffffff" opacity="0.55"/></g>' % (
                    fmt(x), fmt(y), fmt(rot), fmt(s), fmt(opacity), d, body, body, fmt(round_w)))


def menu_background():
    """Light and airy so the dark title of the game select and the white buttons both read."""
    w, h = 900, 1600
    doc = Doc(w, h)
    rng = random.Random(11)
    sky = doc.lin([(0, "#ffd6ec"), (0.45, "#e9dcff"), (1, "#c9f0ff")])
    doc.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, sky))
    glow = doc.rad([(0, "#ffffff", 0.55), (1, "#ffffff", 0)])
    doc.add('<ellipse cx="450" cy="760" rx="520" ry="560" fill="%s"/>' % glow)
    # Sun rays behind the play button.
    rays = []
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = math.radians(i * 22.5 + 9)
        rays.append("M450 800 L%s %s L%s %s Z" % (fmt(450 + 1400 * math.cos(a0)), fmt(800 + 1400 * math.sin(a0)),
                                                fmt(450 + 1400 * math.cos(a1)), fmt(800 + 1400 * math.sin(a1))))
    fade = doc.rad([(0, "#ffffff", 0.35), (0.6, "#ffffff", 0.1), (1, "#ffffff", 0)], cx=450, cy=800, r=900,
                   user=True)
    doc.add('<path d="%s" fill="%s"/>' % (" ".join(rays), fade))
    _bokeh(doc, rng, w, h, 40, ["#ffffff", "#ffc2e0", "#bfe6ff", "#fff1b0"], 20, 90, 0.25, 0.6)
    spots = [(90, 150), (800, 110), (60, 520), (850, 430), (120, 1000), (820, 930), (100, 1420), (780, 1480),
             (300, 70), (600, 1560), (460, 1390), (330, 240), (640, 270)]
    _floating_candies(doc, rng, spots, (2.0, 3.2), 0.42)
    # Rolling candy hills along the bottom, behind the button row.
    for y0, c, amp, ph in [(1330, "#ffb3d6", 60, 0.4), (1400, "#b8a6ff", 50, 1.7), (1470, "#8fe0c8", 40, 3.1)]:
        pts = []
        for i in range(0, 31):
            x = i * 30
            pts.append((x, y0 + amp * math.sin(ph + x / 140.0) + 0.4 * amp * math.sin(2 * ph + x / 61.0)))
        body = doc.lin([(0, lighter(c, 0.3)), (1, c)])
        doc.add('<path d="%s L900 1600 L0 1600 Z" fill="%s" opacity="0.85"/>' % (path_of(pts, closed=False), body))
        doc.add('<path d="%s" fill="none" stroke="#ffffff" stroke-width="5" opacity="0.6"/>' % path_of(
            pts, closed=False))
    for _ in range(70):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(4, 10)
        doc.add('<path d="%s" fill="#ffffff" opacity="%s"/>' % (
            path_of(star_points(x, y, r, r * 0.35, n=4)), fmt(rng.uniform(0.5, 0.9))))
    return doc.svg()


def game_background():
    """A calm twilight behind the boards: mid-toned so white frame lines and bright candies stand out."""
    w, h = 900, 1600
    doc = Doc(w, h)
    rng = random.Random(23)
    sky = doc.lin([(0, "#5a3fa8"), (0.5, "#8a5cc8"), (1, "#e48ab8")])
    doc.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, sky))
    # Soft diagonal candy-cane stripes over the whole picture.
    stripes = doc.raw_def("p", '<pattern id="{id}" width="120" height="120" patternUnits="userSpaceOnUse" '
                               'patternTransform="rotate(-30)"><rect width="60" height="120" fill="#ffffff" '
                               'opacity="0.045"/></pattern>')
    doc.add('<rect width="%d" height="%d" fill="url(#%s)"/>' % (w, h, stripes))
    glow = doc.rad([(0, "#ffd9f0", 0.35), (1, "#ffd9f0", 0)])
    doc.add('<ellipse cx="450" cy="900" rx="600" ry="700" fill="%s"/>' % glow)
    _bokeh(doc, rng, w, h, 45, ["#ffffff", "#ffb8e0", "#a8d8ff"], 15, 80, 0.08, 0.22)
    spots = [(60, 300), (860, 520), (40, 1150), (850, 1300), (450, 1550), (180, 1560), (720, 80)]
    _floating_candies(doc, rng, spots, (1.8, 2.6), 0.16)
    for _ in range(90):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(1.5, 4)
        doc.add('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="%s"/>' % (
            fmt(x), fmt(y), fmt(r), fmt(rng.uniform(0.2, 0.6))))
    return doc.svg()


# --- the built-in puzzle picture ----------------------------------------------------------------
# A candy town; each ninth (200 x 200) holds a thing of its own so the tiles are easy to place.


def _cloud(doc, x, y, s):
    g = doc.lin([(0, "#ffffff"), (1, "#e6e9ff")])
    doc.add('<g transform="translate(%s %s) scale(%s)"><path d="M-60 20 Q-70 -5 -45 -10 Q-40 -40 -10 -35 '
            'Q10 -60 35 -35 Q65 -40 62 -8 Q80 5 60 20 Z" fill="%s" stroke="#c9cdf2" stroke-width="2"/></g>' % (
                fmt(x), fmt(y), fmt(s), g))


def _face(doc, x, y, s, ink=INK):
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(x - 9 * s), fmt(y), fmt(3.2 * s), ink))
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(x + 9 * s), fmt(y), fmt(3.2 * s), ink))
    doc.add('<path d="M%s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
        fmt(x - 7 * s), fmt(y + 8 * s), fmt(x), fmt(y + 15 * s), fmt(x + 7 * s), fmt(y + 8 * s), ink, fmt(2.4 * s)))
    for dx in (-15, 15):
        doc.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ff7fa8" opacity="0.6"/>' % (
            fmt(x + dx * s), fmt(y + 8 * s), fmt(4 * s), fmt(2.5 * s)))


def jigsaw_picture():
    doc = Doc(600, 600)
    sky = doc.lin([(0, "#7fd0ff"), (0.6, "#c5ecff"), (1, "#fff0d0")])
    doc.add('<rect width="600" height="600" fill="%s"/>' % sky)
    # Top left: a smiling sun.
    rays = path_of(star_points(100, 95, 82, 56, n=14))
    doc.add('<path d="%s" fill="#ffd23f" stroke="#ffb01a" stroke-width="3" stroke-linejoin="round"/>' % rays)
    sun = doc.rad([(0, "#fff6b0"), (0.7, "#ffd23f"), (1, "#ffb01a")], cx=0.4, cy=0.35)
    doc.add('<circle cx="100" cy="95" r="50" fill="%s" stroke="#f29a12" stroke-width="3"/>' % sun)
    _face(doc, 100, 92, 1.4)
    # Top middle: a rainbow over a cloud.
    for i, c in enumerate(["#ff4b5c", "#ff9a2a", "#ffe03a", "#4cd06a", "#3fa0ff", "#9a5ce8"]):
        r = 88 - i * 11
        doc.add('<path d="M%s 170 A%s %s 0 0 1 %s 170" fill="none" stroke="%s" stroke-width="11.5"/>' % (
            fmt(300 - r), fmt(r), fmt(r), fmt(300 + r), c))
    _cloud(doc, 238, 168, 0.8)
    _cloud(doc, 362, 160, 0.7)
    # Top right: a striped hot-air balloon.
    clip = doc.clip('<ellipse cx="500" cy="80" rx="58" ry="66"/>')
    doc.add('<g clip-path="%s">' % clip)
    for i, c in enumerate(["#ff4f8b", "#ffffff", "#ff4f8b", "#ffffff", "#ff4f8b", "#ffffff", "#ff4f8b"]):
        doc.add('<rect x="%d" y="10" width="17" height="140" fill="%s"/>' % (442 + i * 17, c))
    doc.add('</g>')
    shade = doc.rad([(0, "#ffffff", 0.4), (0.5, "#ffffff", 0), (1, "#400030", 0.35)], cx=0.35, cy=0.3, r=0.7)
    doc.add('<ellipse cx="500" cy="80" rx="58" ry="66" fill="%s" stroke="#b02a60" stroke-width="3"/>' % shade)
    doc.add('<path d="M462 130 L484 168 M538 130 L516 168" stroke="#7a4a2a" stroke-width="2.5"/>')
    doc.add('<rect x="482" y="164" width="36" height="26" rx="5" fill="#c98a4a" stroke="#7a4a2a" '
            'stroke-width="3"/>')
    doc.add('<path d="M484 174 H516" stroke="#7a4a2a" stroke-width="2"/>')
    # Hills across the middle and bottom.
    doc.add('<path d="M0 260 Q120 200 240 250 Q360 300 450 230 Q530 180 600 220 V600 H0 Z" fill="#8fe08a"/>')
    doc.add('<path d="M0 330 Q150 280 300 330 Q450 380 600 310 V600 H0 Z" fill="#5fcf6a"/>')
    doc.add('<path d="M0 330 Q150 280 300 330 Q450 380 600 310" fill="none" stroke="#ffffff" stroke-width="3" '
            'opacity="0.5"/>')
    # Middle left: lollipop trees.
    for x, y, r, c in [(60, 300, 34, "#ff5cb0"), (145, 270, 42, "#9a55e8")]:
        doc.add('<rect x="%d" y="%d" width="8" height="120" rx="3" fill="#fff4e0" stroke="#c9a27a" '
                'stroke-width="2"/>' % (x - 4, y))
        doc.add('<circle cx="%d" cy="%d" r="%d" fill="%s" stroke="%s" stroke-width="3"/>' % (
            x, y, r, c, darker(c, 0.4)))
        doc.add('<path d="M%d %d m-%d 0 a%d %d 0 1 1 %d 0 a%d %d 0 1 1 -%d 0" fill="none" stroke="#ffffff" '
                'stroke-width="5" opacity="0.8"/>' % (x + 2, y, r * 0.55, r * 0.55, r * 0.55, r * 1.1, r * 0.3,
                                                      r * 0.3, r * 0.6))
    # Centre: a candy house.
    doc.add('<rect x="235" y="300" width="130" height="100" rx="6" fill="#f7c08a" stroke="#a8663a" '
            'stroke-width="3"/>')
    doc.add('<path d="M220 305 L300 230 L380 305 Z" fill="#ff6f9e" stroke="#b83c6a" stroke-width="3" '
            'stroke-linejoin="round"/>')
    doc.add('<path d="M226 300 Q240 315 254 300 Q268 315 282 300 Q296 315 310 300 Q324 315 338 300 Q352 315 '
            '366 300 Q374 310 378 303" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round"/>')
    doc.add('<rect x="283" y="340" width="34" height="60" rx="16" fill="#8a4a2a" stroke="#5a2a14" '
            'stroke-width="3"/>')
    doc.add('<circle cx="309" cy="372" r="3" fill="#ffd23f"/>')
    for x in (250, 330):
        doc.add('<rect x="%d" y="325" width="24" height="24" rx="4" fill="#bfe8ff" stroke="#ffffff" '
                'stroke-width="4"/>' % x)
    for i, c in enumerate(["#ff4b5c", "#3fa0ff", "#ffd23f", "#4cd06a"]):
        doc.add('<circle cx="%d" cy="285" r="6" fill="%s" stroke="#ffffff" stroke-width="2"/>' % (270 + i * 20, c))
    # Middle right: a giant ice-cream cone.
    doc.add('<path d="M470 320 L500 420 L530 320 Z" fill="#e8b060" stroke="#a8702a" stroke-width="3" '
            'stroke-linejoin="round"/>')
    doc.add('<path d="M478 335 L522 335 M484 355 L516 355 M490 375 L510 375" stroke="#a8702a" stroke-width="2"/>')
    for cx, cy, r, c in [(500, 300, 36, "#ffb3d6"), (485, 262, 28, "#b8f0d0"), (512, 236, 22, "#fff0a0")]:
        g = doc.rad([(0, lighter(c, 0.6)), (1, c)], cx=0.35, cy=0.3)
        doc.add('<circle cx="%d" cy="%d" r="%d" fill="%s" stroke="%s" stroke-width="3"/>' % (
            cx, cy, r, g, darker(c, 0.35)))
    doc.add('<circle cx="518" cy="210" r="9" fill="#f2364a" stroke="#a01828" stroke-width="2"/>')
    doc.add('<path d="M518 201 Q522 190 532 188" fill="none" stroke="#3a8a2a" stroke-width="2.5"/>')
    # A winding chocolate river through the bottom row.
    doc.add('<path d="M0 470 Q120 430 220 480 Q330 540 420 480 Q500 430 600 470 V520 Q500 480 420 530 '
            'Q330 590 220 530 Q120 480 0 520 Z" fill="#9a5a32" stroke="#6a3a1a" stroke-width="3"/>')
    doc.add('<path d="M40 490 Q120 462 200 495 M430 500 Q500 468 570 488" fill="none" stroke="#d29a6a" '
            'stroke-width="4" stroke-linecap="round" opacity="0.8"/>')
    # Bottom left: a mushroom and flowers.
    doc.add('<rect x="72" y="545" width="30" height="40" rx="10" fill="#fff4e0" stroke="#c9a27a" '
            'stroke-width="3"/>')
    doc.add('<path d="M40 552 Q87 480 134 552 Z" fill="#f2364a" stroke="#a01828" stroke-width="3"/>')
    for x, y, r in [(70, 528, 6), (98, 520, 5), (114, 540, 4), (86, 544, 4)]:
        doc.add('<circle cx="%d" cy="%d" r="%d" fill="#ffffff"/>' % (x, y, r))
    for x, y, c in [(160, 560, "#ffd23f"), (185, 580, "#3fa0ff"), (20, 580, "#ff9a2a")]:
        doc.add('<path d="M%d %d v25" stroke="#3a9a3a" stroke-width="3"/>' % (x, y))
        doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>' % (
            path_of(star_points(x, y, 12, 6, n=5)), c, darker(c, 0.4)))
        doc.add('<circle cx="%d" cy="%d" r="4" fill="#ffffff"/>' % (x, y))
    # Bottom middle: a little boat on the river.
    doc.add('<path d="M255 520 L345 520 L330 548 L270 548 Z" fill="#3fa0ff" stroke="#1a5aa8" stroke-width="3" '
            'stroke-linejoin="round"/>')
    doc.add('<path d="M300 440 L300 520" stroke="#7a4a2a" stroke-width="4"/>')
    doc.add('<path d="M304 446 L342 508 L304 508 Z" fill="#ffffff" stroke="#c9cdf2" stroke-width="2"/>')
    doc.add('<path d="M296 452 L266 508 L296 508 Z" fill="#ffd23f" stroke="#d8a010" stroke-width="2"/>')
    doc.add('<path d="M300 440 L318 446 L300 452 Z" fill="#ff4b5c"/>')
    # Bottom right: candy canes and a gift.
    for x, c in [(452, "#f2364a"), (548, "#2fbf5a")]:
        cane = "M%d 596 V520 A15 15 0 0 1 %d 520 V530" % (x, x + 30)
        doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="13" stroke-linecap="round"/>' % (
            cane, darker(c, 0.4)))
        doc.add('<path d="%s" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>' % cane)
        doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="10" stroke-dasharray="7 7"/>' % (cane, c))
    doc.add('<rect x="492" y="550" width="48" height="42" rx="4" fill="#9a55e8" stroke="#5a2a9a" '
            'stroke-width="3"/>')
    doc.add('<rect x="511" y="550" width="10" height="42" fill="#ffd23f"/>')
    doc.add('<path d="M516 550 Q497 530 504 546 M516 550 Q535 530 528 546" fill="none" stroke="#ffd23f" '
            'stroke-width="5" stroke-linecap="round"/>')
    # A few birds in the sky as fine detail.
    for x, y in [(200, 40), (228, 58), (395, 30)]:
        doc.add('<path d="M%d %d q7 -8 14 0 q7 -8 14 0" fill="none" stroke="%s" stroke-width="2.5" '
                'stroke-linecap="round"/>' % (x, y, INK))
    return doc.svg()


# --- billiard table ---------------------------------------------------------------------------
# Table coordinates have their origin at the bottom left; the picture is 343 x 640, so a table
# point (x, y) is the picture point (x, 640 - y). The cushions and pockets are the ones the game's
# physics uses, so what the player sees is what the balls hit.

TABLE_W, TABLE_H = 343, 640

CUSHIONS = [
    [(40, 570), (0, 614), (0, 325), (40, 353)],
    [(40, 286), (0, 320), (0, 30), (40, 70)],
    [(302, 570), (343, 614), (343, 325), (302, 353)],
    [(302, 288), (343, 320), (343, 30), (302, 70)],
    [(27, 640), (309, 640), (274, 599), (68, 599)],
    [(69, 46), (273, 46), (313, 3), (26, 3)],
]

# Inner (cloth-side) edge of each cushion, as indexes into its corner list.
CUSHION_NOSE = [(3, 0), (0, 3), (0, 3), (3, 0), (2, 3), (0, 1)]

POCKETS = [(34, 604), (23, 322), (34, 41), (304, 604), (316, 322), (305, 41)]


def _tp(p):
    return (p[0], TABLE_H - p[1])


def billiard_table():
    doc = Doc(TABLE_W, TABLE_H)
    # Candy-wood frame behind everything; the cushions cover most of it.
    wood = doc.lin([(0, "#c4478a"), (0.5, "#e0609e"), (1, "#a8337a")], x1=0, y1=0, x2=1, y2=0)
    doc.add('<rect width="%d" height="%d" rx="22" fill="%s"/>' % (TABLE_W, TABLE_H, wood))
    # Cloth: everything between the cushions.
    cloth = doc.rad([(0, "#3fd0c0"), (0.7, "#20a8a0"), (1, "#138a86")], cx=0.5, cy=0.5, r=0.7)
    doc.add('<rect x="20" y="20" width="%d" height="%d" fill="%s"/>' % (TABLE_W - 40, TABLE_H - 40, cloth))
    weave = doc.raw_def("p", '<pattern id="{id}" width="6" height="6" patternUnits="userSpaceOnUse">'
                             '<path d="M0 6 L6 0" stroke="#ffffff" stroke-width="0.6" opacity="0.06"/></pattern>')
    doc.add('<rect x="20" y="20" width="%d" height="%d" fill="url(#%s)"/>' % (TABLE_W - 40, TABLE_H - 40, weave))
    # Head string through the cue-ball spot and the foot spot under the rack apex.
    cx = TABLE_W / 2.0
    doc.add('<path d="M40 %s H302" stroke="#ffffff" stroke-width="1.5" opacity="0.35"/>' % fmt(TABLE_H - 182))
    doc.add('<path d="M%s %s A40 40 0 0 0 %s %s" fill="none" stroke="#ffffff" stroke-width="1.5" opacity="0.35"/>'
            % (fmt(cx - 40), fmt(TABLE_H - 182), fmt(cx + 40), fmt(TABLE_H - 182)))
    for y in (182, 420):
        doc.add('<circle cx="%s" cy="%s" r="3" fill="#ffffff" opacity="0.5"/>' % (fmt(cx), fmt(TABLE_H - y)))
    # Pockets: a dark well with a soft rim, centred on each pocket body.
    for p in POCKETS:
        x, y = _tp(p)
        well = doc.rad([(0, "#050208"), (0.7, "#1a0a20"), (1, "#3a1a40")])
        doc.add('<circle cx="%s" cy="%s" r="23" fill="#2a0a30"/>' % (fmt(x), fmt(y)))
        doc.add('<circle cx="%s" cy="%s" r="20" fill="%s"/>' % (fmt(x), fmt(y), well))
    # Cushions: the rail in candy wood, a rubber strip along the nose, a highlight on its edge.
    rail = doc.lin([(0, "#f27ab4"), (1, "#b83a82")])
    rubber = "#17968f"
    for corners, (a, b) in zip(CUSHIONS, CUSHION_NOSE):
        pts = [_tp(p) for p in corners]
        d = path_of(pts)
        shadow = doc.blur(2.2)
        doc.add('<path d="%s" fill="#0a3a3a" opacity="0.45" filter="%s"/>' % (d, shadow))
        doc.add('<path d="%s" fill="%s" stroke="#8a2060" stroke-width="1.2" stroke-linejoin="round"/>' % (d, rail))
        clip = doc.clip('<path d="%s"/>' % d)
        pa, pb = pts[a], pts[b]
        doc.add('<g clip-path="%s"><path d="M%s %s L%s %s" stroke="%s" stroke-width="20"/>'
                '<path d="M%s %s L%s %s" stroke="#5ae8d8" stroke-width="2.5"/></g>' % (
                    clip, fmt(pa[0]), fmt(pa[1]), fmt(pb[0]), fmt(pb[1]), rubber,
                    fmt(pa[0]), fmt(pa[1]), fmt(pb[0]), fmt(pb[1])))
    # Sights (the small diamonds) on the rails, and a glossy line on the outer edge.
    sights = [(18, 640 - y) for y in (110, 190, 250, 400, 460, 530)] + \
             [(325, 640 - y) for y in (110, 190, 250, 400, 460, 530)] + \
             [(x, 18) for x in (120, 171.5, 223)] + [(x, 622) for x in (120, 171.5, 223)]
    for x, y in sights:
        doc.add('<path d="%s" fill="#fff4c2" stroke="#c98a1a" stroke-width="0.8"/>' % path_of(
            [(x, y - 4), (x + 3, y), (x, y + 4), (x - 3, y)]))
    gloss = doc.lin([(0, "#ffffff", 0.5), (1, "#ffffff", 0)], x1=0, y1=0, x2=1, y2=0)
    doc.add('<rect x="3" y="30" width="6" height="580" rx="3" fill="%s"/>' % gloss)
    return doc.svg()


def pictures():
    return {
        "bg/bg.jpg": (900, 1600, menu_background()),
        "bg/bg2.jpg": (900, 1600, game_background()),
        "bg/jigsaw.jpg": (600, 600, jigsaw_picture()),
        "bg/billiard.png": (TABLE_W, TABLE_H, billiard_table()),
    }
