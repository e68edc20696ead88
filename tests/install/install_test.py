"""The installed tree as a packager gets it: `cmake --install` into a temporary DESTDIR under the prefix
/usr lays out every file in its place; the desktop entry and the AppStream metadata pass their validators;
every icon has its size; the man page, the metadata and --version name the same version; --help lists
every option, one line each, and the man page describes each of them; a wrong option exits 2 naming it.
Last, with the build tree's asset folder out of sight, the installed program launches under the driver
from its prefix, opens every game and quits without a missing file.

usage: install_test.py --build DIR --cmake PATH --app-id ID
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PREFIX = "usr"
ICON_SIZES = (48, 64, 128, 256, 512)
GAMES = 10
# The build's my/ lies here while the installed program runs; a test killed in between leaves it here,
# and the next run puts it back first.
HIDDEN = "my.hidden-by-install-test"


def fail(message):
    raise SystemExit("install_test: " + message)


def run(args, **kw):
    kw.setdefault("timeout", 60)
    return subprocess.run(args, capture_output=True, text=True, **kw)


def tool(name, package):
    path = shutil.which(name)
    if not path:
        fail("%s is missing: install %s (make test installs it)" % (name, package))
    return path


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail("%s is not a PNG" % path)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_layout(root, app_id):
    usr = os.path.join(root, PREFIX)
    expected = [
        "bin/tengames",
        "share/tengames/my/font/Helvetica Bold.ttf",
        "share/tengames/my/icon/tengames.png",
        "share/applications/%s.desktop" % app_id,
        "share/metainfo/%s.metainfo.xml" % app_id,
        "share/man/man6/tengames.6",
        "share/doc/tengames/LICENSE",
        "share/doc/tengames/LICENSE.font.txt",
        "share/doc/tengames/CHANGELOG.md",
        "share/icons/hicolor/scalable/apps/%s.svg" % app_id,
    ] + ["share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, app_id) for n in ICON_SIZES]
    missing = [p for p in expected if not os.path.isfile(os.path.join(usr, p))]
    if missing:
        fail("not installed under DESTDIR/%s: %s" % (PREFIX, ", ".join(missing)))
    if not os.access(os.path.join(usr, "bin/tengames"), os.X_OK):
        fail("bin/tengames is not executable")
    for n in ICON_SIZES:
        size = png_size(os.path.join(usr, "share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, app_id)))
        if size != (n, n):
            fail("the %dx%d icon is %dx%d" % (n, n, size[0], size[1]))
    svg = ET.parse(os.path.join(usr, "share/icons/hicolor/scalable/apps/%s.svg" % app_id)).getroot()
    if svg.tag != "{http://www.w3.org/2000/svg}svg":
        fail("the scalable icon is not an SVG (root %s)" % svg.tag)
    return usr


def check_validators(usr, app_id):
    desktop = os.path.join(usr, "share/applications/%s.desktop" % app_id)
    r = run([tool("desktop-file-validate", "desktop-file-utils"), desktop])
    # Its hints are advice; errors and warnings are not.
    if r.returncode != 0 or re.search(r"(error|warning):", r.stdout + r.stderr):
        fail("desktop-file-validate:\n" + r.stdout + r.stderr)
    metainfo = os.path.join(usr, "share/metainfo/%s.metainfo.xml" % app_id)
    r = run([tool("appstreamcli", "appstream"), "validate", "--no-net", metainfo])
    if r.returncode != 0:
        fail("appstreamcli validate:\n" + r.stdout + r.stderr)
    return metainfo


def check_options(app, usr, metainfo):
    r = run([app, "--version"])
    if r.returncode != 0 or not re.match(r"tengames \d+\.\d+\.\d+\n", r.stdout):
        fail("--version exits %d and prints %r" % (r.returncode, r.stdout))
    version = r.stdout.split()[1]
    release = ET.parse(metainfo).getroot().find("releases/release")
    if release is None or release.get("version") != version:
        fail("the metadata's newest release is not %s" % version)
    with open(os.path.join(usr, "share/man/man6/tengames.6")) as f:
        man = f.read()
    if not re.search(r'^\.TH TENGAMES 6 "[^"]+" "tengames %s"' % re.escape(version), man, re.M):
        fail("the man page's title line does not name version %s" % version)

    r = run([app, "--help"])
    if r.returncode != 0 or r.stderr:
        fail("--help exits %d with %r on stderr" % (r.returncode, r.stderr))
    options = [line.split()[0] for line in r.stdout.splitlines() if line.startswith("  --")]
    for needed in ("--help", "--version", "--drive", "--size", "--seed", "--store", "--assets"):
        if needed not in options:
            fail("--help does not list %s:\n%s" % (needed, r.stdout))
    # Each option has its own entry there: ".B \-\-drive" or ".BI \-\-size " W" x H".
    undescribed = [o for o in options
                   if not re.search(r"^\.BI? %s(\s|$)" % re.escape(o.replace("-", "\\-")), man, re.M)]
    if undescribed:
        fail("the man page does not describe %s" % ", ".join(undescribed))

    for args, named in ((["--no-such-option"], "--no-such-option"), (["--seed"], "--seed"), (["stray"], "stray")):
        r = run([app] + args)
        if r.returncode != 2 or named not in r.stderr or "--help" not in r.stderr or r.stdout:
            fail("%s exits %d, says %r" % (" ".join(args), r.returncode, r.stderr))


def check_runs_from_prefix(app, build):
    """The installed program under the driver, with the build's my/ out of sight and a working folder
    that holds no assets either."""
    script = ["launch"]
    for game in range(GAMES):
        script += ["open %d" % game, "step 30", "globals"]
    script.append("quit")
    mine, hidden = os.path.join(build, "my"), os.path.join(build, HIDDEN)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    os.rename(mine, hidden)
    try:
        with tempfile.TemporaryDirectory() as cwd:
            r = run([app, "--drive", "--seed", "3"], input="\n".join(script) + "\n", env=env, cwd=cwd)
    finally:
        os.rename(hidden, mine)
    if r.returncode != 0:
        fail("the installed program under the driver exits %d:\n%s" % (r.returncode, r.stderr[-2000:]))
    answers = [json.loads(line) for line in r.stdout.splitlines()]
    if len(answers) != len(script) or not all(a.get("ok") for a in answers):
        fail("the driver refused a command: %s" % next((a for a in answers if not a.get("ok")), answers[-1:]))
    played = [a["ePlayType"] for a in answers if "ePlayType" in a]
    if played != list(range(GAMES)):
        fail("the games opened were %s" % played)
    missing = [line for line in r.stderr.splitlines() if "cannot read" in line or "no asset folder" in line]
    if missing:
        fail("the installed program misses its files:\n" + "\n".join(missing[:10]))


def main():
    ap = argparse.ArgumentParser()
    for name in ("--build", "--cmake", "--app-id"):
        ap.add_argument(name, required=True)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    # ctest stops a test that runs too long with a signal: put the asset folder back on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("install_test: stopped"))
    if os.path.isdir(os.path.join(build, HIDDEN)) and not os.path.exists(os.path.join(build, "my")):
        os.rename(os.path.join(build, HIDDEN), os.path.join(build, "my"))

    with tempfile.TemporaryDirectory() as destdir:
        r = run([args.cmake, "--install", build, "--prefix", "/" + PREFIX],
                env=dict(os.environ, DESTDIR=destdir), timeout=120)
        if r.returncode != 0:
            fail("cmake --install:\n" + r.stdout + r.stderr)
        outside = [p for p in os.listdir(destdir) if p != PREFIX]
        if outside:
            fail("installed outside the prefix: %s" % outside)
        usr = check_layout(destdir, args.app_id)
        metainfo = check_validators(usr, args.app_id)
        app = os.path.join(usr, "bin/tengames")
        check_options(app, usr, metainfo)
        check_runs_from_prefix(app, build)
    print("install_test: ok")


if __name__ == "__main__":
    main()
