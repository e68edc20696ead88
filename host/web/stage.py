"""Puts the page around the built program: copies host/web/page into site/ (page.js inside index.html),
draws the icons, cuts the asset folder into packs (host/web/packs.txt), one file a pack and density,
writes the compressed siblings
(NAME.br, NAME.gz) of every file they make smaller, and names the service worker's cache after a hash of
every file it keeps, so a new build replaces the old files together.

The same inputs give the same bytes: packs are in name order, their file names carry a hash of what they
hold, and the compressors are given no time stamp.

Pictures go into the packs recompressed without loss (optipng; the core pack is a tenth smaller); each
result is kept in --png-cache under a hash of the picture and the options, so a later stage of the same
pictures is quick.

usage: stage.py --page DIR --gen DIR --rsvg PATH --work DIR --my DIR --packs FILE --site DIR [--png-cache DIR]
"""

import argparse
import gzip
import hashlib
import io
import json
import logging
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor

try:
    import brotli  # Debian's python3-brotli
except ImportError:
    brotli = None

# Built by the link step beside the page's own files.
BUILT = ["tengames.js", "tengames.wasm"]
DENSITIES = (1, 2, 3)
VARIANT = re.compile(r"^(.*)@([23])x(\.[^./]*)?$")
# Files worth a compressed sibling when it saves at least 3 % of them (pictures and MP3s do not; a pack
# of pictures with the font in it does).
COMPRESSIBLE = (".js", ".wasm", ".html", ".json", ".webmanifest", ".pack", ".txt", ".svg", ".css")
MIN_SAVING = 0.97
PACK_MAGIC = b"TGPK"
# Every letter the program writes in its own font (its texts are plain ASCII).
FONT_TEXT = "".join(chr(c) for c in range(0x20, 0x7F))


def fail(message):
    raise SystemExit("stage.py: " + message)


def read_table(path):
    """packs.txt -> [(name, needs, globs)] in the table's order."""
    packs, current = [], None
    with open(path) as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].rstrip()
            if not text.strip():
                current = None
                continue
            if line[0].isspace():
                if current is None:
                    fail("%s:%d: a continued line with no pack above it" % (path, number))
                items = text.split()
            else:
                name, sep, rest = text.partition(":")
                if not sep or not re.fullmatch(r"[A-Za-z][A-Za-z0-9_-]*", name):
                    fail("%s:%d: expected 'NAME: ITEM ...'" % (path, number))
                current = (name, [], [])
                packs.append(current)
                items = rest.split()
            for item in items:
                (current[2] if "/" in item else current[1]).append(item)
    names = [p[0] for p in packs]
    for name, needs, _ in packs:
        for need in needs:
            if need not in names:
                fail("pack %s needs %s, which the table does not have" % (name, need))
    if "core" not in names:
        fail("the table has no core pack")
    return packs


def glob_pattern(glob):
    return re.compile("^" + "[^/]*".join(map(re.escape, glob.split("*"))) + "$")


def asset_files(my):
    """{base name: {density: name}} for every file under the asset folder (names start with "my/")."""
    files = {}
    root = os.path.dirname(os.path.abspath(my))
    for folder, dirs, names in os.walk(my):
        dirs.sort()
        for n in names:
            name = os.path.relpath(os.path.join(folder, n), root).replace(os.sep, "/")
            m = VARIANT.match(name)
            base, density = (m.group(1) + (m.group(3) or ""), int(m.group(2))) if m else (name, 1)
            files.setdefault(base, {})[density] = name
    return files


def assign(table, files):
    """{pack name: [base names]}; every base file in exactly one pack."""
    owner, content = {}, {name: [] for name, _, _ in table}
    for name, _, globs in table:
        for glob in globs:
            pattern = glob_pattern(glob)
            hits = [b for b in files if pattern.match(b)]
            if not hits:
                fail("pack %s names %s, which matches no file of the asset folder" % (name, glob))
            for base in hits:
                if owner.get(base, name) != name:
                    fail("%s is in two packs: %s and %s" % (base, owner[base], name))
                owner[base] = name
                content[name].append(base)
    loose = sorted(set(files) - set(owner))
    if loose:
        fail("no pack holds %s (host/web/packs.txt)" % ", ".join(loose))
    return {name: sorted(set(bases)) for name, bases in content.items()}


def subset_font(data):
    """The font with only the letters the program writes, when fontTools is here."""
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        print("stage.py: no fontTools (python3-fonttools): the font goes whole", file=sys.stderr)
        return data
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # it names each table it leaves out
    font = TTFont(io.BytesIO(data), recalcTimestamp=False)  # the same bytes every time
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = True
    sub = subset.Subsetter(options)
    sub.populate(text=FONT_TEXT)
    sub.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


# optipng's level: -o2 takes nearly all the saving of the higher levels in a fraction of their time.
OPTIPNG = ["optipng", "-quiet", "-o2", "-strip", "all"]
OPTIPNG_KEY = " ".join(OPTIPNG[1:]).encode() + b"\0"  # new options, new cache entries
# The build shares the machine: a few pictures at once.
PNG_WORKERS = min(4, os.cpu_count() or 1)


def smaller_png(name, data, cache):
    """The same picture, recompressed without loss (the input when that is not smaller or optipng is
    missing). The result is kept in `cache` under a hash of the input."""
    key = hashlib.sha256(OPTIPNG_KEY + data).hexdigest()
    kept = os.path.join(cache, key + ".png") if cache else None
    if kept and os.path.isfile(kept):
        with open(kept, "rb") as f:
            return f.read()
    work = os.path.join(cache or os.environ.get("TMPDIR", "/tmp"), "%s.%d.in.png" % (key, os.getpid()))
    out = work[:-len(".in.png")] + ".out.png"
    try:
        with open(work, "wb") as f:
            f.write(data)
        run = subprocess.run(OPTIPNG + ["-out", out, work], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             text=True)
        if run.returncode != 0 or not os.path.isfile(out):
            why = run.stderr.strip() or "exit %d" % run.returncode
            print("stage.py: optipng could not recompress %s (%s): it goes as it is" % (name, why), file=sys.stderr)
            return data
        with open(out, "rb") as f:
            small = f.read()
    finally:
        for path in (work, out):
            if os.path.exists(path):
                os.remove(path)
    if len(small) >= len(data) or small[:8] != b"\x89PNG\r\n\x1a\n":
        small = data
    if kept:
        with open(kept + ".part", "wb") as f:
            f.write(small)
        os.replace(kept + ".part", kept)
    return small


def read_asset(my, name):
    with open(os.path.join(os.path.dirname(os.path.abspath(my)), name), "rb") as f:
        data = f.read()
    return subset_font(data) if name.endswith(".ttf") else data


def read_assets(my, names, png_cache):
    """{name: bytes} for every name, the pictures recompressed (a few at once)."""
    out = {n: read_asset(my, n) for n in names}
    pngs = [n for n in names if n.endswith(".png")]
    if pngs and not shutil.which(OPTIPNG[0]):
        print("stage.py: no optipng (apt-get install optipng): the pictures go as they are", file=sys.stderr)
        return out
    if png_cache:
        os.makedirs(png_cache, exist_ok=True)
    with ThreadPoolExecutor(PNG_WORKERS) as pool:
        for n, small in zip(pngs, pool.map(lambda n: smaller_png(n, out[n], png_cache), pngs)):
            out[n] = small
    return out


def pack_bytes(entries):
    """TGPK, the header's length (little-endian 32 bits), the header ([[name, size], ...] as JSON), the
    files one after another."""
    header = json.dumps([[n, len(d)] for n, d in entries], separators=(",", ":")).encode()
    return PACK_MAGIC + struct.pack("<I", len(header)) + header + b"".join(d for _, d in entries)


def write_packs(args, table, site):
    files = asset_files(args.my)
    content = assign(table, files)
    out = os.path.join(site, "packs")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    chosen = {}
    for name, _, _ in table:
        for density in DENSITIES:
            for base in content[name]:
                variants = files[base]
                best = max(v for v in variants if v <= density) if min(variants) <= density else min(variants)
                chosen.setdefault((name, density), []).append(variants[best])
    cache = read_assets(args.my, sorted({n for names in chosen.values() for n in names}), args.png_cache)
    described = {}
    for name, needs, _ in table:
        entry = {"needs": needs, "files": {}}
        for density in DENSITIES:
            if not chosen.get((name, density)):
                continue
            data = pack_bytes([(n, cache[n]) for n in chosen[(name, density)]])
            url = "packs/%s@%dx.%s.pack" % (name, density, hashlib.sha256(data).hexdigest()[:10])
            with open(os.path.join(site, url), "wb") as f:
                f.write(data)
            entry["files"][str(density)] = [url, len(data)]
        described[name] = entry
    return described


def compress_siblings(site):
    """NAME.gz and NAME.br beside each file that they make at least 3 % smaller; stale ones go."""
    made = set()
    for folder, dirs, names in os.walk(site):
        dirs.sort()
        for n in sorted(names):
            path = os.path.join(folder, n)
            if n.endswith((".br", ".gz")) or not n.endswith(COMPRESSIBLE):
                continue
            with open(path, "rb") as f:
                data = f.read()
            # A quick look first: packs of pictures and sounds are not worth the slow squeeze.
            if len(zlib.compress(data, 1)) > 0.995 * len(data):
                continue
            kinds = [(".gz", lambda d: gzip.compress(d, 9, mtime=0))]
            if brotli is not None:
                kinds.append((".br", lambda d: brotli.compress(d, quality=11)))
            for ext, squeeze in kinds:
                small = squeeze(data)
                if len(small) <= MIN_SAVING * len(data):
                    with open(path + ext, "wb") as f:
                        f.write(small)
                    made.add(path + ext)
    for folder, _, names in os.walk(site):
        for n in names:
            path = os.path.join(folder, n)
            if n.endswith((".br", ".gz")) and path not in made:
                os.remove(path)
    if brotli is None:
        print("stage.py: no brotli module (python3-brotli): gzip siblings only", file=sys.stderr)


def main():
    ap = argparse.ArgumentParser()
    for name in ("--page", "--gen", "--rsvg", "--work", "--my", "--packs", "--site"):
        ap.add_argument(name, required=True)
    ap.add_argument("--png-cache", default=None)
    args = ap.parse_args()
    sys.path.insert(0, args.gen)
    import web_icons  # noqa: E402

    for name in BUILT:
        if not os.path.isfile(os.path.join(args.site, name)):
            fail("%s was not built" % name)
    symbols = os.path.join(args.site, "tengames.js.symbols")
    if os.path.isfile(symbols):
        os.replace(symbols, os.path.join(os.path.dirname(os.path.abspath(args.site)), "tengames.js.symbols"))
    table = read_table(args.packs)
    packs = write_packs(args, table, args.site)
    # index.html, page.js and sw.js are filled in here; page.js goes inside index.html (one request less
    # before the first frame).
    filled = ("index.html", "page.js", "sw.js")
    templates = {}
    for name in sorted(os.listdir(args.page)):
        src = os.path.join(args.page, name)
        if name in filled:
            with open(src) as f:
                templates[name] = f.read()
            continue
        shutil.copyfile(src, os.path.join(args.site, name))
    if set(templates) != set(filled):
        fail("the page needs its %s" % ", ".join(filled))
    stale = os.path.join(args.site, "page.js")
    if os.path.exists(stale):
        os.remove(stale)
    icons = web_icons.write_icons(args.rsvg, os.path.join(args.work, "web-icons"), os.path.join(args.site, "icons"))

    # The page's table of the build: the program's size (for the progress bar) and every pack.
    wasm_bytes = os.path.getsize(os.path.join(args.site, "tengames.wasm"))
    pack_urls = sorted(url for p in packs.values() for url, _ in p["files"].values())
    copied = sorted(set(os.listdir(args.page)) - set(filled))
    shell = ["index.html"] + copied + BUILT + icons
    digest = hashlib.sha256()
    for name in copied + BUILT + icons + pack_urls:
        with open(os.path.join(args.site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    for name in filled:
        digest.update(name.encode() + b"\0" + templates[name].encode())
    version = digest.hexdigest()[:16]
    site = {"version": version, "wasmBytes": wasm_bytes, "packs": packs, "order": [p[0] for p in table]}
    page = templates["page.js"].replace("@SITE@", json.dumps(site, sort_keys=True, separators=(",", ":")))
    if "</script" in page:
        fail("page.js cannot go inside index.html: it holds </script")
    marker = '<script src="page.js"></script>'
    if marker not in templates["index.html"]:
        fail("index.html has no %s" % marker)
    with open(os.path.join(args.site, "index.html"), "w") as f:
        f.write(templates["index.html"].replace(marker, "<script>\n" + page + "</script>"))
    worker = (templates["sw.js"].replace("@VERSION@", version).replace("@SHELL@", json.dumps(["./"] + shell))
              .replace("@PACKS@", json.dumps(pack_urls)))
    with open(os.path.join(args.site, "sw.js"), "w") as f:
        f.write(worker)
    compress_siblings(args.site)
    with open(os.path.join(args.site, ".staged"), "w") as f:
        f.write(version + "\n")


if __name__ == "__main__":
    main()
