"""Puts the page around the built program: copies host/web/page into site/, draws the icons, and names
the service worker's cache after a hash of every file it caches, so a new build replaces the old cache.

usage: stage.py --page DIR --gen DIR --rsvg PATH --work DIR --site DIR
"""

import argparse
import hashlib
import json
import os
import shutil
import sys

# Built by the link step beside the page's own files; the service worker caches all of them.
BUILT = ["tengames.js", "tengames.wasm", "tengames.data"]


def main():
    ap = argparse.ArgumentParser()
    for name in ("--page", "--gen", "--rsvg", "--work", "--site"):
        ap.add_argument(name, required=True)
    args = ap.parse_args()
    sys.path.insert(0, args.gen)
    import web_icons  # noqa: E402

    for name in BUILT:
        if not os.path.isfile(os.path.join(args.site, name)):
            raise SystemExit("stage.py: %s was not built" % name)
    worker = None
    for name in sorted(os.listdir(args.page)):
        src = os.path.join(args.page, name)
        if name == "sw.js":
            with open(src) as f:
                worker = f.read()
            continue
        shutil.copyfile(src, os.path.join(args.site, name))
    if worker is None:
        raise SystemExit("stage.py: the page has no sw.js")
    icons = web_icons.write_icons(args.rsvg, os.path.join(args.work, "web-icons"), os.path.join(args.site, "icons"))

    cached = sorted(set(os.listdir(args.page)) - {"sw.js"}) + BUILT + icons
    digest = hashlib.sha256()
    for name in cached:
        digest.update(name.encode())
        with open(os.path.join(args.site, name), "rb") as f:
            digest.update(f.read())
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + cached))
    with open(os.path.join(args.site, "sw.js"), "w") as f:
        f.write(worker)
    with open(os.path.join(args.site, ".staged"), "w") as f:
        f.write(digest.hexdigest() + "\n")


if __name__ == "__main__":
    main()
