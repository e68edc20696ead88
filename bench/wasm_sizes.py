"""What each library adds to the web build's program: the bytes of the wasm's code section by the library
that defines each function (from the link's symbol map and the archives' symbol tables), raw and after
brotli or gzip, largest first.

usage: wasm_sizes.py --wasm build-web/site/tengames.wasm --symbols build-web/tengames.js.symbols
                     --archives build-web/prefix/lib build-web   (every *.a under them)
"""

import argparse
import gzip
import os
import re
import subprocess
import sys

try:
    import brotli
except ImportError:
    brotli = None


def leb(data, pos):
    value = shift = 0
    while True:
        b = data[pos]
        pos += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if b < 0x80:
            return value, pos


def functions(data):
    """[(function index, body bytes)] of the code section; the indices count the imports first."""
    if data[:4] != b"\0asm":
        raise SystemExit("not a wasm file")
    pos, imported, bodies = 8, 0, []
    while pos < len(data):
        kind = data[pos]
        size, pos = leb(data, pos + 1)
        end = pos + size
        if kind == 2:  # imports: count the functions among them
            count, p = leb(data, pos)
            for _ in range(count):
                for _ in range(2):
                    n, p = leb(data, p)
                    p += n
                what = data[p]
                p += 1
                if what == 0:
                    imported += 1
                    _, p = leb(data, p)
                elif what == 1:
                    p += 1
                    flags, p = leb(data, p)
                    _, p = leb(data, p)
                    if flags & 1:
                        _, p = leb(data, p)
                elif what == 2:
                    flags, p = leb(data, p)
                    _, p = leb(data, p)
                    if flags & 1:
                        _, p = leb(data, p)
                elif what == 3:
                    p += 2
        elif kind == 10:
            count, p = leb(data, pos)
            for i in range(count):
                n, q = leb(data, p)
                bodies.append((imported + i, data[p:q + n]))
                p = q + n
        pos = end
    return bodies


def owners(folders):
    """symbol -> library name, from every archive's defined symbols."""
    found = {}
    for folder in folders:
        for root, _, names in os.walk(folder):
            for n in sorted(names):
                if not n.endswith(".a"):
                    continue
                lib = n[3:-2] if n.startswith("lib") else n[:-2]
                out = subprocess.run(["llvm-nm", "--defined-only", "--demangle", "--just-symbol-name",
                                      os.path.join(root, n)],
                                     capture_output=True, text=True).stdout
                for sym in out.splitlines():
                    if sym and not sym.endswith(".o:"):
                        found.setdefault(sym.strip(), lib)
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wasm", required=True)
    ap.add_argument("--symbols", required=True)
    ap.add_argument("--archives", nargs="+", required=True)
    args = ap.parse_args()
    with open(args.wasm, "rb") as f:
        data = f.read()
    names = {}
    with open(args.symbols) as f:
        for line in f:
            index, _, name = line.rstrip("\n").partition(":")
            if index.isdigit():
                # The map escapes punctuation as \XX.
                names[int(index)] = re.sub(r"\\([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), name)
    lib_of = owners(args.archives)
    groups = {}
    for index, body in functions(data):
        lib = lib_of.get(names.get(index, ""), "(runtime and merged)")
        groups.setdefault(lib, []).append(body)
    code = sum(len(b) for bodies in groups.values() for b in bodies)
    print("%-22s %9s %9s %9s" % ("library", "raw KB", "gzip KB", "brotli KB"))
    for lib, bodies in sorted(groups.items(), key=lambda kv: -sum(len(b) for b in kv[1])):
        blob = b"".join(bodies)
        br = "%9.0f" % (len(brotli.compress(blob, quality=9)) / 1024) if brotli else "%9s" % "-"
        print("%-22s %9.0f %9.0f %s" % (lib, len(blob) / 1024, len(gzip.compress(blob, 9)) / 1024, br))
    print("%-22s %9.0f   (code; the whole file %0.f KB)" % ("code section", code / 1024, len(data) / 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main())
