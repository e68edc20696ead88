"""The web build's staging, run twice over the same program and asset folder, gives the same files byte
for byte (no random ids, no time stamps: a returning player fetches only what changed), and no file of
the staged site but the program is over 512 KiB on the wire (the smaller of the file and its compressed
siblings). The two runs stage a stand-in for the program (its first part): squeezing the whole of it
twice would take most of the test's time and shows nothing more.

Exit 77 (skipped) when there is no web build (a bare ctest without make web).

usage: stage_test.py --web build-web --source . --rsvg PATH
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
WIRE_LIMIT = 512 * 1024
EXEMPT = {"tengames.wasm"}
STAND_IN_BYTES = 64 * 1024


def stage(source, web, rsvg, site, work):
    os.makedirs(site)
    for name in ("tengames.js", "tengames.wasm"):
        with open(os.path.join(web, "site", name), "rb") as f:
            data = f.read()
        with open(os.path.join(site, name), "wb") as f:
            f.write(data if name.endswith(".js") else data[:STAND_IN_BYTES])
    subprocess.run([sys.executable, os.path.join(source, "host/web/stage.py"), "--page",
                    os.path.join(source, "host/web/page"), "--gen", os.path.join(source, "assets/gen"), "--rsvg",
                    rsvg, "--work", work, "--my", os.path.join(web, "my"), "--packs",
                    os.path.join(source, "host/web/packs.txt"), "--site", site,
                    # The build's recompressed pictures: the same bytes, without the minutes.
                    "--png-cache", os.path.join(web, "png-cache")], check=True)


def tree(site):
    out = []
    for folder, _, names in os.walk(site):
        out += [os.path.relpath(os.path.join(folder, n), site) for n in names]
    return sorted(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--rsvg", required=True)
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.web, "site", "tengames.wasm")):
        print("SKIP: no web build in %s (make web builds it; make test does)" % args.web)
        return SKIP
    with tempfile.TemporaryDirectory(prefix="tg-stage-") as tmp:
        a, b = os.path.join(tmp, "a"), os.path.join(tmp, "b")
        stage(args.source, args.web, args.rsvg, a, os.path.join(tmp, "work-a"))
        stage(args.source, args.web, args.rsvg, b, os.path.join(tmp, "work-b"))
        names = tree(a)
        if names != tree(b):
            raise AssertionError("two stage runs made different files: %s" % sorted(set(names) ^ set(tree(b))))
        differ = [n for n in names if not filecmp.cmp(os.path.join(a, n), os.path.join(b, n), shallow=False)]
        if differ:
            raise AssertionError("two stage runs wrote different bytes in %s" % differ)
        print("ok: two stage runs give the same %d files" % len(names))

    site = os.path.join(args.web, "site")
    heavy = []
    for n in tree(site):
        if n.endswith((".br", ".gz")) or n in EXEMPT or n.startswith("."):
            continue
        path = os.path.join(site, n)
        wire = min(os.path.getsize(p) for p in (path, path + ".br", path + ".gz") if os.path.exists(p))
        if wire > WIRE_LIMIT:
            heavy.append("%s (%d KiB)" % (n, wire // 1024))
    if heavy:
        raise AssertionError("over 512 KiB on the wire: %s" % ", ".join(heavy))
    print("ok: no file of the page but the program is over 512 KiB on the wire")
    print("stage test: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
