"""Contact sheet for review: every built picture at its own size with its path under it.

usage: sheet.py --rsvg PATH --root BUILD_DIR --out FILE.png
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_pictures  # noqa: E402
import track  # noqa: E402
from svgkit import FONT, Doc, run  # noqa: E402

SHEET_W = 1900
PAD = 14
LABEL_H = 22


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rsvg", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    placed, height = layout(entries())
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
    svg_path = os.path.join(os.path.abspath(args.root), "assets-sheet.svg")
    with open(svg_path, "w") as f:
        f.write(doc.svg())
    run([args.rsvg, "-o", args.out, svg_path])
    print("contact sheet: %s (%d pictures)" % (args.out, len(placed)))


if __name__ == "__main__":
    main()
