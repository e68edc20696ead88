"""Buttons, panels, bars, particles and the little characters (my/btn)."""

import math

from svgkit import Doc, darker, fmt, lighter, path_of, pill, round_button, sphere, star_points

INK = "#2a1040"  # deep plum used for every shadow


def glyph(doc, shape_svg, base):
    """A white glyph with a soft shadow in the button's own deep shade."""
    doc.add('<g transform="translate(0 2)" fill="%s" stroke="%s" opacity="0.55">%s</g>' % (
        darker(base, 0.55), darker(base, 0.55), shape_svg))
    doc.add('<g fill="#ffffff" stroke="#ffffff">%s</g>' % shape_svg)


ICONS = {
    # name -> (colour, glyph drawn around (42, 42))
    "home": ("#ff8a1c",
             '<path d="M42 20 L64 40 L58 40 L58 62 L47 62 L47 50 L37 50 L37 62 L26 62 L26 40 L20 40 Z" '
             'stroke-width="3" stroke-linejoin="round"/>'),
    "refresh": ("#1fb86a",
                '<path d="M60.5 46 A19 19 0 1 1 54 28" fill="none" stroke-width="7.5" stroke-linecap="round"/>'
                '<path d="M47 19 L63 24 L55 38 Z" stroke-width="3" stroke-linejoin="round"/>'),
    "music": ("#9a55e8",
              '<path d="M35 28 L61 22 L61 31 L35 37 Z" stroke-width="2" stroke-linejoin="round"/>'
              '<rect x="33" y="30" width="4.5" height="27" stroke-width="0"/>'
              '<rect x="57" y="24" width="4.5" height="27" stroke-width="0"/>'
              '<ellipse cx="30" cy="57" rx="7.5" ry="6" transform="rotate(-20 30 57)" stroke-width="0"/>'
              '<ellipse cx="54" cy="51" rx="7.5" ry="6" transform="rotate(-20 54 51)" stroke-width="0"/>'),
    "sound": ("#2f7cf6",
              '<path d="M20 35 L30 35 L43 24 L43 60 L30 49 L20 49 Z" stroke-width="3" stroke-linejoin="round"/>'
              '<path d="M50 34 Q55 42 50 50" fill="none" stroke-width="4.5" stroke-linecap="round"/>'
              '<path d="M56 27 Q66 42 56 57" fill="none" stroke-width="4.5" stroke-linecap="round"/>'),
    "rate": ("#ffad0f",
             '<path d="%s" stroke-width="3.5" stroke-linejoin="round"/>' % path_of(
                 star_points(42, 44, 23, 10.5))),
    "rank": ("#ff4f7b",
             '<path d="M30 22 L54 22 L54 34 Q54 48 42 50 Q30 48 30 34 Z" stroke-width="2" stroke-linejoin="round"/>'
             '<path d="M30 26 Q20 26 22 35 Q24 42 31 42" fill="none" stroke-width="3.5"/>'
             '<path d="M54 26 Q64 26 62 35 Q60 42 53 42" fill="none" stroke-width="3.5"/>'
             '<rect x="39" y="49" width="6" height="8" stroke-width="0"/>'
             '<rect x="31" y="56" width="22" height="7" rx="2" stroke-width="0"/>'),
    "pause": ("#ff4f7b",
              '<rect x="28" y="24" width="10" height="36" rx="3" stroke-width="0"/>'
              '<rect x="46" y="24" width="10" height="36" rx="3" stroke-width="0"/>'),
    "resume": ("#27b04f",
               '<path d="M33 23 L62 42 L33 61 Z" stroke-width="5" stroke-linejoin="round"/>'),
    "howto": ("#2fa8e6",
              '<path d="M31 33 Q31 20 42 20 Q54 20 54 31 Q54 38 47 42 Q43 45 43 50 L43 52" fill="none" '
              'stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
              '<circle cx="43" cy="63" r="5" stroke-width="0"/>'),
}

# Drawn smaller than the dialog's buttons (the score panel's button), but from the same icon.
SMALL_ICONS = {"pause": 60}


def icon_button(name, size=84):
    base, shape = ICONS[name]
    doc = Doc(size, size)
    doc.add('<g transform="scale(%s)">' % fmt(size / 84.0))
    round_button(doc, 42, 41, 39, base)
    glyph(doc, shape, base)
    doc.add('</g>')
    return doc.svg()


def finger():
    """The fingertip of the how-to cards: a soft white touch with a plum ring."""
    doc = Doc(48, 48)
    sh = doc.blur(2.0)
    doc.add('<circle cx="24" cy="26" r="18" fill="%s" opacity="0.35" filter="%s"/>' % (INK, sh))
    face = doc.lin([(0, "#ffffff"), (1, "#f1d6ff")])
    doc.add('<circle cx="24" cy="24" r="17" fill="%s" fill-opacity="0.85" stroke="%s" stroke-width="3"/>' % (
        face, INK))
    doc.add('<circle cx="24" cy="24" r="7" fill="#ff5c9d" opacity="0.8"/>')
    return doc.svg()


def word_button(word, base, w=100, h=60):
    doc = Doc(w, h)
    pill(doc, 2, 2, w - 4, h - 7, (h - 7) / 2.0, base)
    doc.text(w / 2, h / 2 + 7.5, word, 26, darker(base, 0.6), extra='opacity="0.6"')
    doc.text(w / 2, h / 2 + 6, word, 26, "#ffffff")
    return doc.svg()


def play_button():
    doc = Doc(200, 76)
    base = "#d83a8c"
    sh = doc.blur(2.5)
    doc.add('<rect x="4" y="6" width="192" height="68" rx="24" fill="%s" opacity="0.35" filter="%s"/>' % (INK, sh))
    edge = doc.lin([(0, "#ffffff"), (1, "#f1d6ff")])
    doc.add('<rect x="2" y="2" width="196" height="68" rx="24" fill="%s"/>' % edge)
    face = doc.lin([(0, lighter(base, 0.1)), (0.55, base), (1, darker(base, 0.3))])
    doc.add('<rect x="6" y="6" width="188" height="60" rx="20" fill="%s" stroke="%s" stroke-width="1.5"/>' % (
        face, darker(base, 0.35)))
    gloss = doc.lin([(0, "#ffffff", 0.4), (1, "#ffffff", 0.04)])
    doc.add('<rect x="12" y="8" width="176" height="22" rx="11" fill="%s"/>' % gloss)
    # Sugar sparkles near the rim, kept away from the middle where the title goes.
    for x, y, r in [(22, 52, 1.8), (178, 50, 1.6), (184, 22, 1.2), (16, 24, 1.2)]:
        doc.add('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="0.7"/>' % (x, y, r))
    return doc.svg()


def page_dot():
    doc = Doc(30, 30)
    sh = doc.blur(1.0)
    doc.add('<circle cx="15" cy="16" r="13" fill="%s" opacity="0.3" filter="%s"/>' % (INK, sh))
    face = doc.rad([(0, "#ffffff"), (0.7, "#fff4f9"), (1, "#ffd3e8")], cx=0.4, cy=0.35, r=0.7)
    doc.add('<circle cx="15" cy="14.5" r="13" fill="%s" stroke="#ff9ccb" stroke-width="1.5"/>' % face)
    return doc.svg()


def radio(active):
    doc = Doc(40, 40)
    sh = doc.blur(1.2)
    doc.add('<circle cx="20" cy="21" r="17" fill="%s" opacity="0.3" filter="%s"/>' % (INK, sh))
    ring = "#ff5cb0" if active else "#b7a5dc"
    face = doc.rad([(0, "#ffffff"), (0.75, "#f7f2ff"), (1, "#e2d8f5")], cx=0.5, cy=0.4, r=0.6)
    doc.add('<circle cx="20" cy="19.5" r="16" fill="%s" stroke="%s" stroke-width="3.5"/>' % (face, ring))
    if active:
        sphere(doc, 20, 19.5, 9.5, "#ff4fa5", rim=False)
    else:
        doc.add('<circle cx="20" cy="19.5" r="9" fill="none" stroke="#d9cfee" stroke-width="1.5"/>')
    return doc.svg()


def time_bar():
    # Track and fill share this picture: the body is half transparent so that the fill, drawn over
    # the track, shows twice as strong.
    doc = Doc(400, 24)
    body = doc.lin([(0, "#ff6fb8"), (0.5, "#ff9a3c"), (1, "#ffd23f")], x1=0, y1=0, x2=1, y2=0)
    stripes = doc.raw_def("p", '<pattern id="{id}" width="16" height="24" patternUnits="userSpaceOnUse" '
                               'patternTransform="skewX(-30)"><rect width="8" height="24" fill="#ffffff" '
                               'opacity="0.35"/></pattern>')
    doc.add('<rect x="1" y="1" width="398" height="22" rx="11" fill="%s" opacity="0.5"/>' % body)
    doc.add('<rect x="1" y="1" width="398" height="22" rx="11" fill="url(#%s)"/>' % stripes)
    gloss = doc.lin([(0, "#ffffff", 0.45), (1, "#ffffff", 0)])
    doc.add('<rect x="6" y="3" width="388" height="8" rx="4" fill="%s"/>' % gloss)
    doc.add('<rect x="1" y="1" width="398" height="22" rx="11" fill="none" stroke="#ffffff" stroke-width="2" '
            'opacity="0.85"/>')
    return doc.svg()


def time_thumb():
    doc = Doc(32, 32)
    glow = doc.rad([(0, "#fff3b0", 0.9), (1, "#fff3b0", 0)])
    doc.add('<circle cx="16" cy="16" r="16" fill="%s"/>' % glow)
    sphere(doc, 16, 16, 11, "#ffb31a")
    doc.add('<path d="%s" fill="#ffffff" stroke="#ffffff" stroke-width="1" stroke-linejoin="round"/>' % path_of(
        star_points(16, 16.5, 6.5, 3)))
    return doc.svg()


def frame_line():
    doc = Doc(450, 4)
    g = doc.lin([(0, "#f2eefa"), (0.4, "#ffffff"), (0.6, "#ffffff"), (1, "#d9d2ea")])
    doc.add('<rect x="0" y="0" width="450" height="4" fill="%s"/>' % g)
    return doc.svg()


def link_frame():
    doc = Doc(56, 56)
    glow = doc.blur(1.6)
    doc.add('<rect x="4" y="4" width="48" height="48" rx="11" fill="none" stroke="#ffe45c" stroke-width="5" '
            'filter="%s"/>' % glow)
    g = doc.lin([(0, "#fff6a8"), (1, "#ffb21a")])
    doc.add('<rect x="4" y="4" width="48" height="48" rx="11" fill="none" stroke="%s" stroke-width="4"/>' % g)
    doc.add('<rect x="6.5" y="6.5" width="43" height="43" rx="9" fill="none" stroke="#ffffff" stroke-width="1.3"/>')
    for x, y in [(9, 9), (47, 47)]:
        doc.add('<circle cx="%d" cy="%d" r="1.6" fill="#ffffff"/>' % (x, y))
    return doc.svg()


def link_segment():
    doc = Doc(8, 56)
    g = doc.lin([(0, "#ffb21a"), (0.3, "#fff6a8"), (0.5, "#ffffff"), (0.7, "#fff6a8"), (1, "#ffb21a")],
                x1=0, y1=0, x2=1, y2=0)
    doc.add('<rect x="0.5" y="0" width="7" height="56" rx="3.5" fill="%s"/>' % g)
    return doc.svg()


def particle_star():
    doc = Doc(32, 32)
    glow = doc.rad([(0, "#ffffff", 0.7), (0.5, "#ffffff", 0.2), (1, "#ffffff", 0)])
    doc.add('<circle cx="16" cy="16" r="16" fill="%s"/>' % glow)
    doc.add('<path d="%s" fill="#ffffff" stroke="#ffffff" stroke-width="1.5" stroke-linejoin="round"/>' % path_of(
        star_points(16, 16.8, 12, 5)))
    return doc.svg()


def trail_blob():
    doc = Doc(32, 32)
    g = doc.rad([(0, "#ffffff", 1), (0.35, "#ffffff", 0.8), (0.7, "#ffffff", 0.25), (1, "#ffffff", 0)])
    doc.add('<circle cx="16" cy="16" r="16" fill="%s"/>' % g)
    return doc.svg()


def eye(doc, cx, cy, r, look=(0, -1)):
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" stroke="%s" stroke-width="1.2"/>' % (
        fmt(cx), fmt(cy), fmt(r), INK))
    px, py = cx + look[0] * r * 0.3, cy + look[1] * r * 0.3
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(px), fmt(py), fmt(r * 0.55), INK))
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="#ffffff"/>' % (fmt(px - r * 0.2), fmt(py - r * 0.2),
                                                               fmt(r * 0.2)))


def shooter():
    # The game places its eye sprites at (30, 40) and (60, 40) counted from the bottom left, that is
    # pixel rows 50 from the top; the drawn eyes sit there so the flash lands on them.
    doc = Doc(90, 90)
    base = "#27bfae"
    sh = doc.blur(1.6)
    doc.add('<circle cx="45" cy="55" r="33" fill="%s" opacity="0.35" filter="%s"/>' % (INK, sh))
    # The barrel on top of the head: the loaded marble sits at its mouth, the top edge.
    barrel = doc.lin([(0, darker("#ff5c9d", 0.3)), (0.35, lighter("#ff5c9d", 0.3)), (1, darker("#ff5c9d", 0.35))],
                     x1=0, y1=0, x2=1, y2=0)
    doc.add('<path d="M31 4 L59 4 L56 30 L34 30 Z" fill="%s" stroke="%s" stroke-width="1.5" '
            'stroke-linejoin="round"/>' % (barrel, darker("#ff5c9d", 0.5)))
    doc.add('<rect x="29" y="2" width="32" height="7" rx="3.5" fill="%s" stroke="%s" stroke-width="1.2"/>' % (
        lighter("#ff5c9d", 0.2), darker("#ff5c9d", 0.5)))
    doc.add('<rect x="33" y="15" width="24" height="4" rx="2" fill="#ffffff" opacity="0.6"/>')
    sphere(doc, 45, 53, 33, base, shine=0.8)
    belly = doc.rad([(0, "#ffffff", 0.55), (1, "#ffffff", 0)])
    doc.add('<ellipse cx="45" cy="66" rx="20" ry="13" fill="%s"/>' % belly)
    eye(doc, 30, 50, 7.5)
    eye(doc, 60, 50, 7.5)
    for x in (20, 70):
        doc.add('<ellipse cx="%d" cy="61" rx="5" ry="3" fill="#ff7fa8" opacity="0.7"/>' % x)
    doc.add('<path d="M37 63 Q45 71 53 63" fill="none" stroke="%s" stroke-width="2.4" stroke-linecap="round"/>'
            % INK)
    return doc.svg()


def eye_flash():
    # Shown over a drawn eye for a blink when a shot is fired: a star-struck golden eye.
    doc = Doc(14, 14)
    glow = doc.rad([(0, "#fff7c2", 1), (1, "#fff7c2", 0)])
    doc.add('<circle cx="7" cy="7" r="7" fill="%s"/>' % glow)
    doc.add('<path d="%s" fill="#ffc21a" stroke="#ffffff" stroke-width="1.1" stroke-linejoin="round"/>' % path_of(
        star_points(7, 7.4, 6.2, 2.8)))
    return doc.svg()


def snake_head():
    doc = Doc(40, 40)
    base = "#3cc24a"
    # The head faces right: snout to the right, eyes looking forward.
    sh = doc.blur(1.0)
    doc.add('<ellipse cx="20" cy="22" rx="18" ry="16" fill="%s" opacity="0.3" filter="%s"/>' % (INK, sh))
    doc.add('<path d="M33 21 L39 19 M33 21 L39 23.5" stroke="#ff3b5c" stroke-width="1.8" stroke-linecap="round"/>')
    body = doc.rad([(0, lighter(base, 0.5)), (0.55, base), (1, darker(base, 0.35))], cx=0.4, cy=0.3, r=0.75)
    doc.add('<ellipse cx="19" cy="20" rx="17" ry="16" fill="%s" stroke="%s" stroke-width="1.3"/>' % (
        body, darker(base, 0.5)))
    hl = doc.rad([(0, "#ffffff", 0.8), (1, "#ffffff", 0)])
    doc.add('<ellipse cx="14" cy="10" rx="8" ry="4.5" fill="%s"/>' % hl)
    eye(doc, 24, 12, 4.6, look=(1, 0))
    eye(doc, 24, 28, 4.6, look=(1, 0))
    doc.add('<path d="M30 14 Q37 20 30 26" fill="none" stroke="%s" stroke-width="1.8" stroke-linecap="round"/>'
            % INK)
    doc.add('<ellipse cx="31" cy="10" rx="2.5" ry="1.6" fill="#ff7fa8" opacity="0.7"/>')
    doc.add('<ellipse cx="31" cy="30" rx="2.5" ry="1.6" fill="#ff7fa8" opacity="0.7"/>')
    return doc.svg()


CONTROL_ICONS = {
    # Icons stay inside the middle third (x 40..80, y 27..53) so nine-slice stretching keeps the border whole.
    "xuan_zhuan": ("#9a55e8",
                   '<path d="M71 40 A11 11 0 1 1 62 29.3" fill="none" stroke-width="4.5" stroke-linecap="round"/>'
                   '<path d="M56 26 L68 29 L61 38 Z" stroke-width="2" stroke-linejoin="round"/>'),
    "down": ("#2f7cf6",
             # A plain triangle: stretched on either axis it still points the same way.
             '<path d="M45 30 L75 30 L60 51 Z" stroke-width="3" stroke-linejoin="round"/>'),
    "right": ("#ff8a1c",
              '<path d="M50 28 L50 52 L73 40 Z" stroke-width="3" stroke-linejoin="round"/>'),
}


# The rotate arrow is a circle: nine-slice stretching would squash it into an unreadable smear, so its
# button face is plain and the arrow is a picture of its own that the game lays on top unstretched.
SEPARATE_ICONS = {"xuan_zhuan"}


def control_icon(name):
    base, shape = CONTROL_ICONS[name]
    doc = Doc(40, 40)
    doc.add('<g transform="translate(-40 -20)">')
    glyph(doc, shape, base)
    doc.add('</g>')
    return doc.svg()


def control_button(name):
    base, shape = CONTROL_ICONS[name]
    doc = Doc(120, 80)
    face = doc.lin([(0, lighter(base, 0.2)), (1, darker(base, 0.2))])
    doc.add('<rect x="2" y="2" width="116" height="76" rx="20" fill="%s" stroke="#ffffff" stroke-width="3"/>' % face)
    doc.add('<rect x="5.5" y="5.5" width="109" height="69" rx="16.5" fill="none" stroke="%s" stroke-width="1.2" '
            'opacity="0.6"/>' % darker(base, 0.4))
    gloss = doc.lin([(0, "#ffffff", 0.45), (1, "#ffffff", 0.0)])
    doc.add('<rect x="10" y="6" width="100" height="18" rx="9" fill="%s"/>' % gloss)
    if name not in SEPARATE_ICONS:
        glyph(doc, shape, base)
    return doc.svg()


def cue_stick():
    # Tip at the top: blue chalked tip, white ferrule, light maple shaft, dark butt with candy rings.
    doc = Doc(12, 320)
    rnd = doc.lin([(0, "#000000", 0.35), (0.35, "#ffffff", 0.35), (0.6, "#ffffff", 0.0), (1, "#000000", 0.4)],
                  x1=0, y1=0, x2=1, y2=0)
    shaft = path_of([(3.2, 12), (8.8, 12), (11.5, 318), (0.5, 318)])
    maple = doc.lin([(0, "#f6e3b8"), (1, "#e4bd7c")])
    doc.add('<path d="%s" fill="%s"/>' % (shaft, maple))
    butt = path_of([(1.9, 200), (10.1, 200), (11.5, 318), (0.5, 318)])
    wood = doc.lin([(0, "#7a3d1c"), (1, "#4a2110")])
    doc.add('<path d="%s" fill="%s"/>' % (butt, wood))
    # A point of dark wood into the maple, as on a spliced cue.
    doc.add('<path d="M3 200 L6 150 L9 200 Z" fill="%s"/>' % wood)
    for y, c in [(204, "#ff5cb0"), (210, "#ffd23f"), (300, "#ff5cb0"), (306, "#ffd23f")]:
        doc.add('<rect x="0" y="%d" width="12" height="3" fill="%s"/>' % (y, c))
    doc.add('<rect x="0" y="314" width="12" height="6" rx="2" fill="#2a1a14"/>')
    doc.add('<rect x="3.2" y="4" width="5.6" height="9" fill="#fbfbf6"/>')
    doc.add('<rect x="3.4" y="0" width="5.2" height="5" rx="2.2" fill="#3f7be8"/>')
    doc.add('<path d="%s" fill="%s"/>' % (path_of([(3.2, 0), (8.8, 0), (11.5, 320), (0.5, 320)]), rnd))
    return doc.svg()


def score_panel():
    doc = Doc(450, 150)
    sh = doc.blur(3)
    doc.add('<path d="M0 0 H450 V120 Q450 144 426 144 H24 Q0 144 0 120 Z" fill="%s" opacity="0.45" '
            'filter="%s"/>' % (INK, sh))
    # Candy rim along the bottom edge.
    stripes = doc.raw_def("p", '<pattern id="{id}" width="18" height="20" patternUnits="userSpaceOnUse" '
                               'patternTransform="skewX(-35)"><rect width="18" height="20" fill="#ffffff"/>'
                               '<rect width="9" height="20" fill="#ff5c9d"/></pattern>')
    doc.add('<path d="M0 0 H450 V122 Q450 146 426 146 H24 Q0 146 0 122 Z" fill="url(#%s)"/>' % stripes)
    body = doc.lin([(0, "#4a2a8c"), (0.6, "#35196e"), (1, "#2a1258")])
    doc.add('<path d="M0 0 H450 V116 Q450 138 428 138 H22 Q0 138 0 116 Z" fill="%s"/>' % body)
    # Soft sugar bubbles, mostly on the left; the right side keeps calm for the piece preview.
    for x, y, r, o in [(40, 30, 26, 0.08), (96, 18, 12, 0.08), (150, 44, 18, 0.05), (20, 92, 14, 0.06),
                       (250, 20, 10, 0.06), (300, 40, 6, 0.08), (420, 112, 10, 0.05)]:
        doc.add('<circle cx="%d" cy="%d" r="%d" fill="#ffffff" opacity="%s"/>' % (x, y, r, fmt(o)))
    gloss = doc.lin([(0, "#ffffff", 0.22), (1, "#ffffff", 0)])
    doc.add('<rect x="0" y="0" width="450" height="44" fill="%s"/>' % gloss)
    # The score sits on a darker inset along the bottom.
    # The score sits on a darker inset along the bottom; it spans the whole width because one game
    # writes the score from the left edge and the others centre it. The falling-blocks preview
    # shows over its right end.
    inset = doc.lin([(0, "#1b0a3e", 0.65), (1, "#1b0a3e", 0.35)])
    doc.add('<rect x="12" y="80" width="426" height="54" rx="22" fill="%s" stroke="#8d6ad6" stroke-width="1.5" '
            'stroke-opacity="0.6"/>' % inset)
    doc.add('<path d="M22 138 H428" stroke="#ffffff" stroke-opacity="0.25" stroke-width="1"/>')
    return doc.svg()


def dialog_box(h=180, w=450):
    """The dialog's box: a candy rim and a title ribbon along the top, a framed body below."""
    doc = Doc(w, h)
    body = doc.lin([(0, "#4b2a8e"), (1, "#26104f")])
    doc.add('<rect width="%d" height="%d" fill="%s"/>' % (w, h, body))
    stripes = doc.raw_def("p", '<pattern id="{id}" width="18" height="8" patternUnits="userSpaceOnUse" '
                               'patternTransform="skewX(-35)"><rect width="18" height="8" fill="#ffffff"/>'
                               '<rect width="9" height="8" fill="#ff5c9d"/></pattern>')
    doc.add('<rect width="%d" height="7" fill="url(#%s)"/>' % (w, stripes))
    ribbon = doc.lin([(0, "#6a3fc0"), (1, "#4b2a8e")])
    doc.add('<rect x="0" y="7" width="%d" height="34" fill="%s"/>' % (w, ribbon))
    doc.add('<rect x="0" y="41" width="%d" height="2" fill="#ffffff" opacity="0.18"/>' % w)
    gloss = doc.lin([(0, "#ffffff", 0.25), (1, "#ffffff", 0)])
    doc.add('<rect x="0" y="7" width="%d" height="16" fill="%s"/>' % (w, gloss))
    for x, y, r in [(30, 70, 16), (420, 60, 12), (380, 150, 20), (70, 160, 10), (225, 120, 40)]:
        doc.add('<circle cx="%d" cy="%d" r="%d" fill="#ffffff" opacity="0.05"/>' % (x * w / 450, y * h / 180, r))
    doc.add('<rect x="6" y="48" width="%d" height="%d" rx="18" fill="none" stroke="#ffffff" stroke-opacity="0.2" '
            'stroke-width="2"/>' % (w - 12, h - 54))
    return doc.svg()


def pictures():
    out = {}
    for name in ICONS:
        size = SMALL_ICONS.get(name, 84)
        out["btn/%s.png" % name] = (size, size, icon_button(name, size))
    out["btn/finger.png"] = (48, 48, finger())
    out["btn/yes.png"] = (100, 60, word_button("YES", "#27b04f"))
    out["btn/no.png"] = (100, 60, word_button("NO", "#ec3a4c"))
    out["btn/play.png"] = (200, 76, play_button())
    out["btn/pt.png"] = (30, 30, page_dot())
    out["btn/radio_normal.png"] = (40, 40, radio(False))
    out["btn/radio_active.png"] = (40, 40, radio(True))
    out["btn/JinDu.png"] = (400, 24, time_bar())
    out["btn/JinDu2.png"] = (32, 32, time_thumb())
    out["btn/line.png"] = (450, 4, frame_line())
    out["btn/link_k.png"] = (56, 56, link_frame())
    out["btn/link_line.png"] = (8, 56, link_segment())
    out["btn/stars.png"] = (32, 32, particle_star())
    out["btn/tuo_wei.png"] = (32, 32, trail_blob())
    out["btn/shooter.png"] = (90, 90, shooter())
    out["btn/eye.png"] = (14, 14, eye_flash())
    out["btn/snake.png"] = (40, 40, snake_head())
    for name in CONTROL_ICONS:
        out["btn/%s.png" % name] = (120, 80, control_button(name))
        if name in SEPARATE_ICONS:
            out["btn/%s_icon.png" % name] = (40, 40, control_icon(name))
    out["btn/qiu_gan.png"] = (12, 320, cue_stick())
    out["btn/score.png"] = (450, 150, score_panel())
    out["btn/ti_shi_k.jpg"] = (450, 180, dialog_box())
    # The game's dialogs: the same box with room for a second row (resume and how-to, or the result).
    out["btn/ti_shi_k2.jpg"] = (450, 250, dialog_box(250))
    out["btn/card.jpg"] = (400, 440, dialog_box(440, 400))
    return out
