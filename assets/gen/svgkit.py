"""Small helpers for writing SVG pictures in one shared candy style."""

import math
import os
import subprocess
import sys

FONT = "Liberation Sans"


def rgb(hexstr):
    h = hexstr.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix(a, b, t):
    """Blend colour a towards colour b by t (0..1); both given as '#rrggbb'."""
    ca, cb = rgb(a), rgb(b)
    return hexc(tuple(x + (y - x) * t for x, y in zip(ca, cb)))


def lighter(c, t):
    return mix(c, "#ffffff", t)


def darker(c, t):
    return mix(c, "#1a0a2a", t)


def fmt(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points)


def path_of(points, closed=True):
    d = "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in points)
    return d + (" Z" if closed else "")


def regular(cx, cy, r, n, start_deg=-90.0):
    return [(cx + r * math.cos(math.radians(start_deg + 360.0 * i / n)),
             cy + r * math.sin(math.radians(start_deg + 360.0 * i / n))) for i in range(n)]


def star_points(cx, cy, r_out, r_in, n=5, start_deg=-90.0):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start_deg + 180.0 * i / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


class Doc:
    """One SVG document; gradients, filters and clip paths get ids of their own."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def _id(self, kind):
        self._n += 1
        return "%s%d" % (kind, self._n)

    def _stops(self, stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1.0
            out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(off), col, fmt(op)))
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=None, spread=None):
        gid = self._id("l")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        sp = ' spreadMethod="%s"' % spread if spread else ""
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s%s>%s</linearGradient>' % (
            gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), units, sp, self._stops(stops)))
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=None):
        gid = self._id("r")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s"%s>%s</radialGradient>' % (
            gid, fmt(cx), fmt(cy), fmt(r), fmt(fx), fmt(fy), units, self._stops(stops)))
        return "url(#%s)" % gid

    def blur(self, std):
        fid = self._id("f")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, fmt(std)))
        return "url(#%s)" % fid

    def clip(self, shape):
        cid = self._id("c")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, shape))
        return "url(#%s)" % cid

    def raw_def(self, kind, inner_fmt):
        """A def with a fresh id; inner_fmt holds '{id}' where the id goes."""
        did = self._id(kind)
        self.defs.append(inner_fmt.format(id=did))
        return did

    def add(self, *items):
        self.body.extend(items)

    def text(self, x, y, s, size, fill, anchor="middle", weight="bold", extra=""):
        self.add('<text x="%s" y="%s" font-family="%s" font-weight="%s" font-size="%s" fill="%s" '
                 'text-anchor="%s" %s>%s</text>' % (fmt(x), fmt(y), FONT, weight, fmt(size), fill, anchor, extra, s))

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%d" height="%d" viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>\n' % (
                    self.w, self.h, self.w, self.h, "".join(self.defs), "".join(self.body)))


# --- shared building blocks -------------------------------------------------------------------


def sphere(doc, cx, cy, r, base, rim=True, shine=1.0):
    """A glossy candy ball: lit from the top left, with a soft bounce light at the bottom."""
    body = doc.rad([(0, lighter(base, 0.55)), (0.45, base), (0.85, darker(base, 0.25)), (1, darker(base, 0.45))],
                   cx=0.38, cy=0.32, r=0.75, fx=0.32, fy=0.25)
    stroke = ' stroke="%s" stroke-width="1.2"' % darker(base, 0.5) if rim else ""
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (fmt(cx), fmt(cy), fmt(r - (0.6 if rim else 0)), body,
                                                           stroke))
    bounce = doc.rad([(0, "#ffffff", 0.0), (0.8, "#ffffff", 0.0), (1, lighter(base, 0.6), 0.55 * shine)],
                     cx=0.42, cy=0.38, r=0.62)
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(cx), fmt(cy), fmt(r - 1.2), bounce))
    hl = doc.rad([(0, "#ffffff", 0.95 * shine), (1, "#ffffff", 0)])
    doc.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" transform="rotate(-30 %s %s)"/>' % (
        fmt(cx - r * 0.32), fmt(cy - r * 0.45), fmt(r * 0.42), fmt(r * 0.24), hl,
        fmt(cx - r * 0.32), fmt(cy - r * 0.45)))
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="#ffffff" opacity="%s"/>' % (
        fmt(cx - r * 0.42), fmt(cy - r * 0.5), fmt(r * 0.09), fmt(0.9 * shine)))


def round_button(doc, cx, cy, r, base):
    """The round icon button: white candy rim around a glossy coloured face."""
    sh = doc.blur(2.0)
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="#2a1040" opacity="0.35" filter="%s"/>' % (
        fmt(cx), fmt(cy + 2.5), fmt(r - 1), sh))
    rim = doc.lin([(0, "#ffffff"), (1, "#e6dcf2")])
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (fmt(cx), fmt(cy), fmt(r), rim))
    face = doc.rad([(0, lighter(base, 0.35)), (0.6, base), (1, darker(base, 0.3))], cx=0.45, cy=0.35, r=0.75,
                   fy=0.2)
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="1.5"/>' % (
        fmt(cx), fmt(cy), fmt(r - 5), face, darker(base, 0.35)))
    gloss = doc.lin([(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)])
    doc.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (
        fmt(cx), fmt(cy - r * 0.42), fmt(r * 0.6), fmt(r * 0.32), gloss))


def pill(doc, x, y, w, h, rx, base, border="#ffffff", border_w=3.0, shadow=True, gloss=True):
    """A rounded candy slab with a bright rim, a deep bottom and a glossy top half."""
    if shadow:
        sh = doc.blur(2.0)
        doc.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#2a1040" opacity="0.35" filter="%s"/>' % (
            fmt(x), fmt(y + 3), fmt(w), fmt(h - 1), fmt(rx), sh))
    edge = doc.lin([(0, lighter(base, 0.15)), (1, darker(base, 0.45))])
    doc.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (
        fmt(x), fmt(y), fmt(w), fmt(h), fmt(rx), edge))
    face = doc.lin([(0, lighter(base, 0.3)), (0.5, base), (1, darker(base, 0.15))])
    inset = border_w
    doc.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s" '
            'stroke-opacity="0.85"/>' % (fmt(x + inset), fmt(y + inset), fmt(w - 2 * inset), fmt(h - 2 * inset - 2),
                                         fmt(max(rx - inset, 1)), face, border, fmt(border_w * 0.6)))
    if gloss:
        g = doc.lin([(0, "#ffffff", 0.55), (1, "#ffffff", 0.05)])
        doc.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (
            fmt(x + inset + 4), fmt(y + inset + 2), fmt(w - 2 * inset - 8), fmt((h - 2 * inset) * 0.42),
            fmt(max(rx - inset - 3, 1)), g))


# --- rendering -------------------------------------------------------------------------------


def run(cmd):
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if res.returncode != 0:
        sys.stderr.write("command failed: %s\n%s\n" % (" ".join(cmd), res.stderr.decode(errors="replace")))
        raise SystemExit(1)


# Every picture is drawn at these pixels per design unit; the engine picks the one that suits the window.
SCALES = (1, 2, 3)


def variant_name(path, scale):
    """'btn/play.png', 2 -> 'btn/play@2x.png'; scale 1 is the path itself."""
    if scale == 1:
        return path
    base, ext = os.path.splitext(path)
    return "%s@%dx%s" % (base, scale, ext)


def render(rsvg, convert, svg_text, svg_path, out_path, w, h, scales=(1,)):
    """SVG text -> PNG (or JPEG through a PNG) of exactly w x h pixels, and of (w, h) times each further
    scale beside it, each drawn from the vector source."""
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    with open(svg_path, "w") as f:
        f.write(svg_text)
    for s in scales:
        out = variant_name(out_path, s)
        size = ["-w", str(w * s), "-h", str(h * s)]
        if out.endswith(".png"):
            run([rsvg] + size + ["-o", out, svg_path])
        else:
            png = variant_name(svg_path[:-4] + ".png", s)
            run([rsvg] + size + ["-b", "white", "-o", png, svg_path])
            run([convert, png, "-strip", "-quality", "90", "-sampling-factor", "4:2:0", out])
