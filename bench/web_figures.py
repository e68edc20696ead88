"""Figures of the web build on a phone over a slow link: every file's size raw and on the wire; then in
headless Chromium at 390 x 844 CSS pixels, device pixel ratio 3, touch, 1.6 Mbit/s down, 750 kbit/s up and
150 ms latency: seconds to the first menu frame and the bytes on the wire before it, seconds from Snake's
tap to Snake (its pack not fetched yet, and fetched in the background), seconds until every pack is on
the device, the same again warm (the service worker's copy), and how soon a hidden page is silent; last,
the frame cost of the menu and of Snake by the page's own timer.

usage: web_figures.py --site build-web/site --app build/tengames   (make web-figures)
"""

import argparse
import json
import os
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "host", "web"))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import browser_test  # noqa: E402
import chromium  # noqa: E402
import serve  # noqa: E402

CSS_W, CSS_H, RATIO = 390, 844, 3
LINK = dict(offline=False, latency=150, downloadThroughput=1.6e6 / 8, uploadThroughput=750e3 / 8)


def wire_sizes(site):
    rows = []
    for folder, dirs, names in os.walk(site):
        dirs.sort()
        for n in sorted(names):
            if n.endswith((".br", ".gz")) or n.startswith("."):
                continue
            path = os.path.join(folder, n)
            raw = os.path.getsize(path)
            wire, how = raw, ""
            for ext, label in ((".br", "br"), (".gz", "gzip")):
                if os.path.exists(path + ext) and os.path.getsize(path + ext) < wire:
                    wire, how = os.path.getsize(path + ext), label
                    break
            rows.append((os.path.relpath(path, site), raw, wire, how))
    return rows


class Phone:
    def __init__(self, work, name, url, boxes):
        self.browser = chromium.Browser(os.path.join(work, name), CSS_W, CSS_H, RATIO)
        self.url, self.boxes = url, boxes

    def start(self):
        self.browser.start()
        self.browser.call("Network.enable")
        self.browser.call("Network.setCacheDisabled", cacheDisabled=False)
        self.browser.call("Network.emulateNetworkConditions", **LINK)
        # The emulated link holds the page's own requests only, not the service worker's: cold, the page
        # goes past the worker (as on a first visit, when it has nothing yet).
        self.bypass(True)

    def bypass(self, on):
        self.browser.call("Network.setBypassServiceWorker", bypass=on)

    def first_frame(self):
        self.browser.open(self.url)
        ms = self.browser.wait_for("!window.tgLeft && window.Module && Module.tgFirstFrameMs", 180, "the first frame")
        wire = self.browser.eval(
            "(() => { const f = Module.tgFirstFrameMs; const nav = performance.getEntriesByType('navigation')[0];"
            " return (nav ? nav.transferSize : 0) + performance.getEntriesByType('resource')"
            ".filter((e) => e.responseEnd <= f).reduce((s, e) => s + e.transferSize, 0); })()")
        return ms / 1000, wire

    def tap(self, name):
        self.browser.touch(*self.boxes[name])

    def scene(self):
        return self.browser.eval("UTF8ToString(Module._tg_web_scene())")

    def open_snake(self):
        """Seconds from PLAY's tap to the game select, from Snake's tap to Snake running (each with its
        0.5 s slide in), and from Snake's tap to its pack in (0 when it was there)."""
        start = time.monotonic()
        self.tap("play")
        self.browser.wait_for("UTF8ToString(Module._tg_web_scene()) === 'CPlayLevels'", 30, "the game select")
        select = time.monotonic() - start
        time.sleep(0.5)
        start = time.monotonic()
        tapped = self.browser.eval("performance.now()")
        self.tap("Snake")
        self.browser.wait_for("UTF8ToString(Module._tg_web_scene()) === 'CSnakeLevel'", 60, "Snake")
        snake = time.monotonic() - start
        ready = self.browser.eval("(performance.getEntriesByName('tg-ready-Snake').pop() || {startTime: 0}).startTime")
        return select, snake, max(0, ready - tapped) / 1000

    def silent_after_hide(self):
        self.browser.wait_for("Module.SDL2.audioContext.state === 'running'", 10, "the sound to run")
        ms = self.browser.eval(
            "new Promise((done) => { const ctx = Module.SDL2.audioContext; const t0 = performance.now();"
            " Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
            " document.dispatchEvent(new Event('visibilitychange'));"
            " const check = () => ctx.state === 'suspended' ? done(performance.now() - t0) : setTimeout(check, 2);"
            " check(); })")
        self.browser.eval("Object.defineProperty(document, 'hidden', {value: false, configurable: true});"
                          "document.dispatchEvent(new Event('visibilitychange'))")
        return ms / 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--app", required=True)
    args = ap.parse_args()

    print("%-42s %9s %9s" % ("file", "raw KB", "wire KB"))
    total = total_wire = 0
    for name, raw, wire, how in wire_sizes(args.site):
        total, total_wire = total + raw, total_wire + wire
        print("%-42s %9.1f %9.1f %s" % (name, raw / 1024, wire / 1024, how))
    print("%-42s %9.1f %9.1f" % ("together", total / 1024, total_wire / 1024))

    with tempfile.TemporaryDirectory(prefix="tg-figures-") as work:
        # Where the buttons are at this size: the driver lays out the same frame.
        frame = "%dx%d" % (CSS_W * RATIO, CSS_H * RATIO)
        app = os.path.abspath(args.app)
        a = browser_test.driver(app, ["launch", "find play"], work, size=frame)
        view_h = a[0]["view"][1]
        unit = CSS_W / a[0]["view"][0]
        x, y, w, h = a[1]["nodes"][0]["box"]
        a = browser_test.driver(app, ["launch", "tap %g %g" % (x + w / 2, y + h / 2), "wait 2", "tree"], work,
                                size=frame)

        def css(box):
            x, y, w, h = box
            return (x + w / 2) * unit, (view_h - (y + h / 2)) * unit

        boxes = {"play": css((x, y, w, h)), "Snake": css(browser_test.find_text(a[3]["scene"], "Snake"))}

        server = serve.make_server(args.site, 0)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d/?seed=3" % server.server_address[1]
        try:
            cold = Phone(work, "cold", base + "&prefetch=0", boxes)
            cold.start()
            try:
                s, wire = cold.first_frame()
                print("cold: first menu frame      %6.2f s, %7.0f KB on the wire before it" % (s, wire / 1024))
                time.sleep(1)
                print("cold: PLAY to the select %.2f s; Snake's tap to Snake %.2f s, to its pack in %.2f s"
                      " (its pack not fetched yet)" % cold.open_snake())
            finally:
                cold.browser.kill()

            phone = Phone(work, "warm", base, boxes)
            phone.start()
            try:
                s, wire = phone.first_frame()
                print("cold: first menu frame      %6.2f s, %7.0f KB on the wire before it (background on)" %
                      (s, wire / 1024))
                ms = phone.browser.wait_for("Module.tgAllPacksMs", 240, "every pack")
                print("cold: every pack on the device %6.1f s after the first frame" %
                      ((ms - s * 1000) / 1000))
                print("cold: PLAY to the select %.2f s; Snake's tap to Snake %.2f s, to its pack in %.2f s"
                      " (its pack fetched in the background)" % phone.open_snake())
                phone.browser.wait_for("navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)",
                                       120, "the service worker")
                phone.bypass(False)
                s, wire = phone.first_frame()
                print("warm: first menu frame      %6.2f s, %7.0f KB on the wire before it" % (s, wire / 1024))
                time.sleep(1)
                print("warm: PLAY to the select %.2f s; Snake's tap to Snake %.2f s, to its pack in %.2f s"
                      % phone.open_snake())
                time.sleep(1)
                print("hidden to silent            %6.3f s" % phone.silent_after_hide())
                phone.browser.call("Network.emulateNetworkConditions", offline=False, latency=0,
                                   downloadThroughput=-1, uploadThroughput=-1)
                ms_snake = cost(phone.browser)
                print("snake             %6.2f ms of work a frame, %.0f frames a second" % ms_snake)
            finally:
                phone.browser.kill()
        finally:
            server.shutdown()
    return 0


def cost(browser, seconds=10):
    browser.eval("Module._tg_web_cost_reset()")
    time.sleep(seconds)
    return browser.eval("Module._tg_web_cost_ms()"), browser.eval("Module._tg_web_cost_fps()")


if __name__ == "__main__":
    sys.exit(main())
