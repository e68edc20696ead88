"""Contact sheet for review: every built picture at its own size with its path under it, then a few
pictures at 3x: the 1x file stretched (what a dense screen would show without the variants) beside the
@3x file.

usage: sheet.py --rsvg PATH --root BUILD_DIR --out FILE.png
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_pictures  # noqa: E402
import track  # noqa: E402
from svgkit import FONT, Doc, run, variant_name  # noqa: E402

SHEET_W = 1900
PAD = 14
LABEL_H = 22
# Pictures shown 1x-stretched beside their 3x.
COMPARED = ["btn/play.png", "btn/shooter.png", "bubble/1/5.png", "btn/snake.png", "btn/yes.png"]


def entries():
    table = {name: (w, h) for name, (w, h, _) in make_pictures.all_pictures().items()}
    table["bg/path.png"] = (track.PICTURE_W, track.PICTURE_H)
    # Tallest first, then by name, packed into shelves.
    return sorted(table.items(), key=lambda kv: (-kv[1][1], kv[0]))


def label(name, w, h):
    return "my/%s %dx%d" % (name, w, h)


def layout(items):
    placed, x, y, shelf = [], PAD, PAD, 0
    for name, (w, h) in items:
        cell_w = max(w, int(7.5 * len(label(name, w, h)))) + PAD
        if x + cell_w > SHEET_W and x > PAD:
            x, y, shelf = PAD, y + shelf + LABEL_H + PAD, 0
        placed.append((name, w, h, x, y))
        x += cell_w
        shelf = max(shelf, h)
    return placed, y + shelf + LABEL_H + PAD


def pair_label(name, which):
    return "my/%s %s" % (name, which)


def cell_width(name, w):
    return max(3 * w, int(7.5 * len(pair_label(name, "1x stretched"))))


def comparison(y):
    """(name, w, h, x, y) cells of the 1x / 3x pairs from y down, and the height they take."""
    sizes = {name: (w, h) for name, (w, h, _) in make_pictures.all_pictures().items()}
    placed, x, shelf = [], PAD, 0
    for name in COMPARED:
        w, h = sizes[name]
        pair_w = 2 * cell_width(name, w) + 3 * PAD
        if x + pair_w > SHEET_W and x > PAD:
            x, y, shelf = PAD, y + shelf + LABEL_H + PAD, 0
        placed.append((name, w, h, x, y))
        x += pair_w
        shelf = max(shelf, 3 * h)
    return placed, y + shelf + LABEL_H + PAD


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rsvg", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    placed, top = layout(entries())
    pairs, height = comparison(top + LABEL_H)
    doc = Doc(SHEET_W, height)
    doc.add('<rect width="%d" height="%d" fill="#6d5a8e"/>' % (SHEET_W, height))
    checker = doc.raw_def("p", '<pattern id="{id}" width="16" height="16" patternUnits="userSpaceOnUse">'
                               '<rect width="16" height="16" fill="#8a78a8"/><rect width="8" height="8" '
                               'fill="#9886b6"/><rect x="8" y="8" width="8" height="8" fill="#9886b6"/></pattern>')
    for name, w, h, x, y in placed:
        href = os.path.join(os.path.abspath(args.root), "my", name)
        doc.add('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#%s)"/>' % (x, y, w, h, checker))
        doc.add('<image x="%d" y="%d" width="%d" height="%d" xlink:href="file://%s"/>' % (x, y, w, h, href))
        doc.add('<text x="%d" y="%d" font-family="%s" font-size="13" fill="#ffffff">%s</text>' % (
            x, y + h + 16, FONT, label(name, w, h)))
    doc.add('<text x="%d" y="%d" font-family="%s" font-size="15" fill="#ffffff">At 3 pixels a unit: the 1x '
            'stretched (left), the 3x file (right)</text>' % (PAD, top + 8, FONT))
    for name, w, h, x, y in pairs:
        for k, (label_text, file_name) in enumerate((("1x stretched", name), ("3x", variant_name(name, 3)))):
            cx = x + k * (cell_width(name, w) + PAD)
            href = os.path.join(os.path.abspath(args.root), "my", file_name)
            doc.add('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#%s)"/>' % (cx, y, 3 * w, 3 * h,
                                                                                     checker))
            doc.add('<image x="%d" y="%d" width="%d" height="%d" xlink:href="file://%s"/>' % (
                cx, y, 3 * w, 3 * h, href))
            doc.add('<text x="%d" y="%d" font-family="%s" font-size="13" fill="#ffffff">%s</text>' % (
                cx, y + 3 * h + 16, FONT, pair_label(name, label_text)))
    svg_path = os.path.join(os.path.abspath(args.root), "assets-sheet.svg")
    with open(svg_path, "w") as f:
        f.write(doc.svg())
    run([args.rsvg, "-o", args.out, svg_path])
    print("contact sheet: %s (%d pictures)" % (args.out, len(placed)))


if __name__ == "__main__":
    main()
