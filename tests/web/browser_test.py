"""The web build in a real headless Chromium at a phone's 450 x 800: the menu draws what the desktop draws,
and comes before any game's pack is fetched; a mouse click on PLAY opens the game select; a touch on
Snake's tile fetches its pack with the progress bar showing and opens Snake; hiding the page silences it
and pauses Snake as the back key does; the sound starts at the first touch, the music switch stays off
after a reload and after the browser is killed; a pack that fails to download shows the message, and its
retry opens the game; a camera's sideways photo reaches the puzzle upright; and with the server gone a
reload still plays from the service worker's copy, all without a warning in the page's console.

The pictures it expects come from the scripted driver (the same program on the desktop), which also
says where each button is. Exit 77 (skipped) only when Chromium cannot start here.

usage: browser_test.py --site build-web/site --app build/tengames
"""

import argparse
import collections
import functools
import hashlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "host", "web"))
import chromium  # noqa: E402
import serve  # noqa: E402

SKIP = 77
VIEW_H = 800
STORE = "/libsdl/tengames/tengames/store.txt"
# Mean difference of a channel (0..255) under which two pictures of a region show the same thing: the
# browser's software GL and the desktop's differ by a few levels at edges; another screen differs by tens.
SAME = 12
# 2400 x 1800 pixels, left red, right blue, with the header's turn "rotate 90 degrees clockwise to show".
PHOTO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "turned-photo.jpg")


def jpeg_size(data):
    """(width, height) from a JPEG's frame header."""
    pos = 2
    while pos < len(data):
        marker, length = data[pos + 1], int.from_bytes(data[pos + 2:pos + 4], "big")
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return int.from_bytes(data[pos + 7:pos + 9], "big"), int.from_bytes(data[pos + 5:pos + 7], "big")
        pos += 2 + length
    raise ValueError("no frame header")


def driver(app, lines, workdir, size=None):
    """Runs the driver on `lines` (at a frame of `size`, "WxH"); returns its answers (one dict a line)."""
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    command = [app, "--drive", "--seed", "3"] + (["--size", size] if size else [])
    out = subprocess.run(command, input="\n".join(lines) + "\nquit\n", text=True,
                         capture_output=True, env=env, cwd=workdir, timeout=120, check=True).stdout
    answers = [json.loads(line) for line in out.splitlines()]
    bad = [a for a in answers if not a.get("ok")]
    if bad:
        raise AssertionError("driver: %s" % bad[0])
    return answers


def find_text(node, text):
    """The box of the first node in the tree that shows `text`."""
    if node.get("text") == text:
        return node["box"]
    return next((b for b in (find_text(c, text) for c in node.get("children", [])) if b), None)


def css_rect(box, shrink=0.0):
    """A box in view coordinates (origin bottom left) -> (x0, y0, x1, y1) in page pixels, cut in by
    `shrink` of its size on every side (buttons that pulse keep their middle)."""
    x, y, w, h = box
    dx, dy = w * shrink, h * shrink
    return (int(x + dx), int(VIEW_H - (y + h) + dy), int(x + w - dx), int(VIEW_H - y - dy))


def centre(box):
    x, y, w, h = box
    return x + w / 2, VIEW_H - (y + h / 2)


def difference(a, b, rect):
    """Mean absolute difference of the RGB channels of two pictures inside rect."""
    (_, _, ra), (_, _, rb) = a, b
    x0, y0, x1, y1 = rect
    total = count = 0
    for y in range(y0, y1):
        la, lb = ra[y], rb[y]
        for i in range(x0 * 3, x1 * 3):
            total += abs(la[i] - lb[i])
        count += (x1 - x0) * 3
    return total / max(count, 1)


def colours(picture):
    _, _, rows = picture
    seen = set()
    for row in rows[::8]:
        for i in range(0, len(row), 24):
            seen.add(row[i:i + 3])
    return len(seen)


def load_png(path):
    with open(path, "rb") as f:
        return chromium.decode_png(f.read())


def expect_same(what, shot, reference, rect, other=None):
    d = difference(shot, reference, rect)
    if d >= SAME:
        raise AssertionError("%s: the page differs from the desktop's picture by %.1f (limit %d)" % (what, d, SAME))
    if other is not None:
        apart = difference(other, reference, rect)
        if apart < 2 * SAME:
            raise AssertionError("%s: the region cannot tell the screens apart (%.1f)" % (what, apart))
    print("ok: %s (difference %.1f)" % (what, d))


class Gate:
    """The test's hand on the server (which the service worker's fetches reach as well): a request whose
    path holds one of `hold` waits until released; one whose path holds `fail` gets a server error. It
    counts the requests for each pack."""

    def __init__(self):
        self.hold, self.fail = (), None
        self.held, self.released = [], threading.Event()
        self.asked = collections.Counter()

    def holds(self, part):
        return any(part in path for path in self.held)


def gated_server(site, gate, port=0):
    class Handler(serve.Handler):
        def send_head(self):
            if gate.fail and gate.fail in self.path:
                self.send_error(503, "Service Unavailable")
                return None
            if "/packs/" in self.path:
                gate.asked[self.path.split("/packs/")[1].split("@")[0]] += 1
            if any(part in self.path for part in gate.hold):
                gate.held.append(self.path)
                gate.released.wait(120)
            return super().send_head()

    return http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))


def next_build(site, out, version):
    """A copy of the site as a new build would stage it: the same files under another version (the page's
    and the service worker's), the copies of the rest hard links."""
    newer = hashlib.sha256(version.encode() + b" next").hexdigest()[:16]
    shutil.copytree(site, out, copy_function=os.link)
    for name in ("index.html", "sw.js"):
        path = os.path.join(out, name)
        with open(path) as f:
            text = f.read()
        if version not in text:
            raise AssertionError("%s does not name its build %s" % (name, version))
        for stale in (path, path + ".br", path + ".gz"):
            if os.path.exists(stale):
                os.remove(stale)  # a hard link: the first site keeps its own
        with open(path, "w") as f:
            f.write(text.replace(version, newer))
    return newer


class Page:
    def __init__(self, browser, url):
        self.browser, self.url = browser, url

    def wait_first_frame(self):
        return self.browser.wait_for("!window.tgLeft && window.Module && Module.calledRun && Module.tgFirstFrameMs",
                                     90, "the first frame")

    def settle(self, seconds):
        time.sleep(seconds)

    def packs_fetched(self, before=None):
        """Names of the packs the page requested (those whose request started before `before` ms)."""
        names = self.browser.eval("performance.getEntriesByType('resource').filter((e) => e.name.includes('/packs/')"
                                  " && (%s === null || e.startTime < %s)).map((e) => e.name.split('/packs/')[1])"
                                  % (json.dumps(before), json.dumps(before)))
        return sorted(n.split("@")[0] for n in names)

    def hide(self, hidden):
        """The page hidden or shown again, as a tab switch does (the page's handlers and the state they read)."""
        self.browser.eval("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                          "Object.defineProperty(document, 'visibilityState', {value: %r, configurable: true});"
                          "document.dispatchEvent(new Event('visibilitychange'))"
                          % ("true" if hidden else "false", "hidden" if hidden else "visible"))

    def store_text(self):
        return self.browser.eval("(() => { try { return FS.readFile(%r, {encoding: 'utf8'}); }"
                                 " catch (e) { return ''; } })()" % STORE)


def run(site, app, work):
    refs = os.path.join(work, "refs")
    os.makedirs(refs)
    menu, select, pause, music_off = (os.path.join(refs, n) for n in ("menu.png", "select.png", "pause.png",
                                                                       "music-off.png"))
    a = driver(app, ["launch", "wait 2", "find play", "find music", "shot " + menu, "tap 225 400", "wait 2",
                     "shot " + select, "find page", "tree", "open 6", "wait 1", "key 6", "wait 1",
                     "shot " + pause, "open 7", "wait 1", "find photos", "find image"], work)
    play_box, music_box = a[2]["nodes"][0]["box"], a[3]["nodes"][0]["box"]
    photos_box, picture_box = a[-3]["nodes"][0]["box"], a[-2]["nodes"][0]["box"]

    snake_box, jigsaw_box = find_text(a[9]["scene"], "Snake"), find_text(a[9]["scene"], "Jigsaw")
    driver(app, ["launch", "wait 2", "tap %g %g" % (music_box[0] + 42, music_box[1] + 42), "wait 1",
                 "shot " + music_off], work)
    menu_ref, select_ref, pause_ref, off_ref = map(load_png, (menu, select, pause, music_off))
    play_rect, music_rect = css_rect(play_box, 0.15), css_rect(music_box, 0.1)
    pause_rect = (0, VIEW_H - 200, 450, VIEW_H - 15)

    gate = Gate()
    server = gated_server(site, gate)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # The games' packs only when a tile wants them, so that the test sees a tile wait for its pack.
    url = "http://127.0.0.1:%d/?seed=3&prefetch=0" % server.server_address[1]
    browser = chromium.Browser(os.path.join(work, "profile"))
    try:
        browser.start()
    except chromium.CannotStart as why:
        server.shutdown()
        print("SKIP: the browser test needs a headless Chromium that starts: %s" % why)
        return SKIP
    page = Page(browser, url)
    try:
        # The dialog's pack, fetched in the background after the first frame, is held on its way until
        # Snake's tile (which needs it too) has joined that download.
        gate.hold = ("/packs/dialog@",)
        browser.open(url)
        ms = page.wait_first_frame()
        print("first menu frame %.0f ms after the page started loading" % ms)
        early = page.packs_fetched(before=ms)
        if early != ["core"]:
            raise AssertionError("before the first frame the page fetched the packs %s, not the core alone" % early)
        print("ok: the first frame came with the core pack alone")
        page.settle(2)
        shot = browser.screenshot()
        if colours(shot) < 50:
            raise AssertionError("the menu is blank (%d colours)" % colours(shot))
        expect_same("the menu shows PLAY where the desktop does", shot, menu_ref, play_rect, other=select_ref)

        browser.click(*centre(play_box))
        page.settle(2)
        expect_same("a click on PLAY opens the game select", browser.screenshot(), select_ref,
                    css_rect(snake_box, 0.05), other=menu_ref)

        # A pack only Snake's tile wants (the snake's head) is held on its way too, so that the tile waits
        # and its progress bar shows.
        deadline = time.monotonic() + 30
        while not gate.holds("/packs/dialog@") and time.monotonic() < deadline:
            time.sleep(0.1)
        if not gate.holds("/packs/dialog@"):
            raise AssertionError("the page did not fetch the dialog's pack after the first frame")
        gate.hold = ("/packs/dialog@", "/packs/snakehead@")
        browser.touch(*centre(snake_box))
        while not gate.holds("/packs/snakehead@") and time.monotonic() < deadline + 30:
            time.sleep(0.1)
        if not gate.holds("/packs/snakehead@"):
            raise AssertionError("Snake's tile did not fetch its pack")
        bar = browser.wait_for("(() => { const l = document.getElementById('loading');"
                               " return l.classList.contains('shown') && l.classList.contains('over')"
                               " && document.getElementById('percent').textContent; })()", 30,
                               "the progress bar over the game select")
        print("ok: Snake's tile shows the progress of its pack (%s)" % bar)
        gate.hold = ()
        gate.released.set()
        browser.wait_for("!document.getElementById('loading').classList.contains('shown')", 60,
                         "Snake's pack to arrive")
        if gate.asked["dialog"] != 1:
            raise AssertionError("the dialog's pack was asked for %d times: the tile stopped its background"
                                 " download and fetched it again" % gate.asked["dialog"])
        print("ok: Snake's tile joins the dialog's background download")
        fetched = page.packs_fetched()
        if not {"snakehead", "balls", "frame"} <= set(fetched) or "Billiard" in fetched:
            raise AssertionError("Snake's tile fetched the packs %s" % fetched)
        page.settle(2)
        # A new player's first Snake opens on its how-to card: back starts the game, back again pauses
        # (the driver's fresh store starts past the cards).
        browser.key("Escape", "Escape", 27)
        page.settle(0.5)
        browser.wait_for("Module.SDL2.audioContext.state === 'running'", 10, "the sound to run in Snake")
        page.hide(True)
        browser.wait_for("Module.SDL2.audioContext.state === 'suspended'", 10, "the sound to stop when hidden")
        print("ok: hiding the page suspends its sound")
        page.settle(1)
        page.hide(False)
        page.settle(1.5)
        expect_same("a hidden page pauses Snake as the back key does", browser.screenshot(), pause_ref,
                    pause_rect, other=select_ref)
        browser.key("Escape", "Escape", 27)
        page.settle(1.5)
        browser.key("Escape", "Escape", 27)
        page.settle(1.5)
        expect_same("a touch opens Snake and the back key pauses it", browser.screenshot(), pause_ref,
                    pause_rect, other=select_ref)

        # The music switch, from a fresh menu; the store reaches the browser's database after the save.
        browser.reload()
        page.wait_first_frame()
        page.settle(2)
        copies = browser.eval("Module.tgStoreCopies")
        # A touch is the page's first gesture here: a phone lets sound start only at its end.
        if browser.eval("Module.SDL2.audioContext.state") == "running":
            raise AssertionError("the sound ran before any gesture")
        browser.touch(*centre(music_box))
        browser.wait_for("Module.SDL2.audioContext.state === 'running'", 10, "the sound to start at the first touch")
        print("ok: the sound starts at the first touch")
        browser.wait_for("Module.tgStoreCopies > %d" % copies, 30, "the store to reach the database")

        def music_still_off(when):
            page.wait_first_frame()
            page.settle(2)
            if "bool key_sound_bg false" not in page.store_text():
                raise AssertionError("%s: the store lost the music switch: %r" % (when, page.store_text()))
            expect_same("the music switch is still off " + when, browser.screenshot(), off_ref, music_rect,
                        other=menu_ref)

        browser.reload()
        music_still_off("after a reload")
        browser.kill()
        browser.start()
        browser.open(url)
        music_still_off("after the browser was killed")

        # A camera's photo, stored sideways with a turn in its header and larger than a texture may be: the
        # puzzle gets it upright (red above blue) and at most 2048 pixels a side.
        browser.touch(*centre(play_box))
        page.settle(1.5)
        # The puzzle's pack fails to download: the message, and its retry opens the puzzle.
        gate.fail = "/packs/Jigsaw@"
        browser.touch(*centre(jigsaw_box))
        text = browser.wait_for("document.getElementById('failed').classList.contains('shown')"
                                " && document.getElementById('failed-text').textContent", 30,
                                "the message of a failed download")
        print("ok: a failed pack says so: %r" % text)
        gate.fail = None
        browser.eval("document.getElementById('retry').click()")
        browser.wait_for("!document.getElementById('failed').classList.contains('shown')"
                         " && !document.getElementById('loading').classList.contains('shown')", 30,
                         "the retried pack to arrive")
        page.settle(1.5)
        browser.call("Page.setInterceptFileChooserDialog", enabled=True)
        browser.touch(*centre(photos_box))
        page.settle(0.5)
        root = browser.call("DOM.getDocument")["root"]["nodeId"]
        picker = browser.call("DOM.querySelector", nodeId=root, selector="#picker")["nodeId"]
        browser.call("DOM.setFileInputFiles", nodeId=picker, files=[PHOTO])
        browser.wait_for("FS.readdir('/tmp').some((n) => n.startsWith('picked-'))", 30,
                         "the photo to reach the program")
        page.settle(1)
        width, height = jpeg_size(bytes(browser.eval("Array.from(FS.readFile('/tmp/' + FS.readdir('/tmp')"
                                                     ".find((n) => n.startsWith('picked-'))))")))
        if max(width, height) > 2048 or width > height:
            raise AssertionError("the program got a %d x %d picture" % (width, height))
        shot = browser.screenshot()
        x, y, w, h = picture_box
        for fx, fy, want in ((0.25, 0.25, "red"), (0.75, 0.25, "red"), (0.25, 0.75, "blue"), (0.75, 0.75, "blue")):
            px, row = int(x + w * fx) * 3, shot[2][int(VIEW_H - y - h + h * fy)]
            r, _, b = row[px:px + 3]
            if (want == "red") != (r > 200 and b < 60):
                raise AssertionError("the photo is not upright: (%.2f, %.2f) from the top is not %s" % (fx, fy, want))
        print("ok: a sideways photo reaches the puzzle upright, %d x %d" % (width, height))

        # Offline: the service worker controls the page once it is installed; then the server goes.
        browser.wait_for("navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)", 60,
                         "the service worker to control the page")
        server.shutdown()
        server.server_close()
        browser.reload()
        page.wait_first_frame()
        page.settle(2)
        expect_same("with the server stopped a reload still plays", browser.screenshot(), menu_ref, play_rect)

        # A new build on the server: the page of the old one says a new version is ready, and the next
        # start is the new build whole, in a cache of its own, the old one gone.
        old = browser.eval("Module.tgVersion")
        newer = next_build(site, os.path.join(work, "site-next"), old)
        port = server.server_address[1]
        server = gated_server(os.path.join(work, "site-next"), gate, port)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        browser.reload()
        page.wait_first_frame()
        said = browser.wait_for("document.getElementById('notice').classList.contains('shown')"
                                " && document.getElementById('notice-text').textContent", 60,
                                "the notice of a new version")
        if browser.eval("Module.tgVersion") != old:
            raise AssertionError("the new build took over a page already running")
        print("ok: a new build on the server is announced: %r" % said)
        browser.reload()
        browser.wait_for("!window.tgLeft && window.Module && Module.tgFirstFrameMs && Module.tgVersion === %r"
                         % newer, 90, "the new build's first frame at the next start")
        caches = browser.eval("caches.keys()")
        if caches != ["tengames-" + newer]:
            raise AssertionError("after the update the page keeps the caches %s" % caches)
        print("ok: the next start is the new build alone")

        noisy = [text for kind, text in browser.console if kind in ("error", "warning")]
        if noisy:
            raise AssertionError("the page warned in its console: %s" % noisy[:3])
        print("ok: no warning or error in the page's console")
    finally:
        browser.kill()
        server.shutdown()
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--app", required=True)
    args = ap.parse_args()
    args.app = os.path.abspath(args.app)
    if not os.path.isfile(os.path.join(args.site, "tengames.wasm")):
        print("SKIP: no web build in %s (make web builds it; make test does)" % args.site)
        return SKIP
    with tempfile.TemporaryDirectory(prefix="tg-browser-") as work:
        rc = run(args.site, args.app, work)
    if rc == 0:
        print("browser test: passed")
    return rc


if __name__ == "__main__":
    sys.exit(main())
