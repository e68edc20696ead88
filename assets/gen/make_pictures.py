"""Writes every picture of the asset folder (except the track) from the SVG emitted by the modules.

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
from svgkit import render  # noqa: E402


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
            print("%s %d %d" % (name, w, h))
        return
    if not (args.rsvg and args.convert and args.out and args.work):
        ap.error("--rsvg, --convert, --out and --work are required")
    jobs = []
    for name, (w, h, svg) in sorted(table.items()):
        if args.only and args.only not in name:
            continue
        svg_path = os.path.join(args.work, "svg", os.path.splitext(name)[0] + ".svg")
        jobs.append((svg, svg_path, os.path.join(args.out, name), w, h))
    with ThreadPoolExecutor(max_workers=max(2, os.cpu_count() or 2)) as pool:
        list(pool.map(lambda j: render(args.rsvg, args.convert, *j), jobs))


if __name__ == "__main__":
    main()
