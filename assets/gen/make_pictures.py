"""Writes every picture of the asset folder (except the track) from the SVG emitted by the modules, each
at 1x (name.png: one pixel a design unit) and at 2x and 3x beside it (name@2x.png, name@3x.png).

usage: make_pictures.py --rsvg PATH --convert PATH --out DIR/my --work DIR [--list]
"""

import argparse
import os
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import buttons  # noqa: E402
import pieces  # noqa: E402
import scenes  # noqa: E402
from svgkit import SCALES, render, variant_name  # noqa: E402

# Already larger than they are drawn (stretched over the view or cut into puzzle pieces): one size only.
SINGLE_SCALE = {"bg/bg.jpg", "bg/bg2.jpg", "bg/jigsaw.jpg"}


def scales_of(name):
    return (1,) if name in SINGLE_SCALE else SCALES


def all_pictures():
    table = {}
    for module in (pieces, buttons, scenes):
        for name, spec in module.pictures().items():
            if name in table:
                raise SystemExit("picture %s is made twice" % name)
            table[name] = spec
    return table


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rsvg")
    ap.add_argument("--convert")
    ap.add_argument("--out")
    ap.add_argument("--work")
    ap.add_argument("--list", action="store_true", help="print the relative paths and sizes, make nothing")
    ap.add_argument("--only", help="make only the pictures whose path contains this text")
    args = ap.parse_args()
    table = all_pictures()
    if args.list:
        for name, (w, h, _) in sorted(table.items()):
            for scale in scales_of(name):
                print("%s %d %d" % (variant_name(name, scale), w * scale, h * scale))
        return
    if not (args.rsvg and args.convert and args.out and args.work):
        ap.error("--rsvg, --convert, --out and --work are required")
    jobs = []
    for name, (w, h, svg) in sorted(table.items()):
        if args.only and args.only not in name:
            continue
        svg_path = os.path.join(args.work, "svg", os.path.splitext(name)[0] + ".svg")
        jobs.append((svg, svg_path, os.path.join(args.out, name), w, h, scales_of(name)))
    # The largest first, so that no big picture starts last and keeps the others waiting.
    jobs.sort(key=lambda j: -j[3] * j[4] * len(j[5]))
    with ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 2)) as pool:
        list(pool.map(lambda j: render(args.rsvg, args.convert, *j), jobs))


if __name__ == "__main__":
    main()
