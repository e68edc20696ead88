"""The desktop's icons: the web page's icon (web_icons.icon_svg, one drawing for both) as a hicolor theme
tree, PNG at every size a desktop asks for and the SVG itself as the scalable one, and the window's own
icon in the asset folder.

usage: desktop_icons.py --rsvg PATH --id APP_ID --out DIR/icons --window DIR/my/icon/tengames.png --work DIR
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import render  # noqa: E402
from web_icons import icon_svg  # noqa: E402

SIZES = (48, 64, 128, 256, 512)
WINDOW_SIZE = 128


def main():
    ap = argparse.ArgumentParser()
    for name in ("--rsvg", "--id", "--out", "--window", "--work"):
        ap.add_argument(name, required=True)
    args = ap.parse_args()
    svg = icon_svg()
    work_svg = os.path.join(args.work, "desktop-icons", "icon.svg")
    for n in SIZES:
        out = os.path.join(args.out, "hicolor", "%dx%d" % (n, n), "apps", args.id + ".png")
        render(args.rsvg, None, svg, work_svg, out, n, n)
    scalable = os.path.join(args.out, "hicolor", "scalable", "apps", args.id + ".svg")
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    with open(scalable, "w") as f:
        f.write(svg)
    render(args.rsvg, None, svg, work_svg, args.window, WINDOW_SIZE, WINDOW_SIZE)


if __name__ == "__main__":
    main()
