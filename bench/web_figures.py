"""Figures of the web build: its files' sizes (raw and gzipped), the time from page load to the first
menu frame in headless Chromium, and the frame cost of the menu and of Snake by the page's own timer
(the mean work of a frame over 10 s, and the frames a second the browser ran).

usage: web_figures.py --site build-web/site --app build/tengames   (make web-figures)
"""

import argparse
import gzip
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


def cost(browser, seconds=10):
    browser.eval("Module._tg_web_cost_reset()")
    time.sleep(seconds)
    return browser.eval("Module._tg_web_cost_ms()"), browser.eval("Module._tg_web_cost_fps()")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--app", required=True)
    args = ap.parse_args()
    total = total_gz = 0
    for name in ("tengames.wasm", "tengames.js", "tengames.data"):
        with open(os.path.join(args.site, name), "rb") as f:
            data = f.read()
        gz = len(gzip.compress(data, 9))
        total, total_gz = total + len(data), total_gz + gz
        print("%-14s %8.0f KB  %8.0f KB gzipped" % (name, len(data) / 1024, gz / 1024))
    print("%-14s %8.0f KB  %8.0f KB gzipped" % ("together", total / 1024, total_gz / 1024))

    with tempfile.TemporaryDirectory(prefix="tg-figures-") as work:
        a = browser_test.driver(os.path.abspath(args.app), ["launch", "wait 2", "find play", "tap 225 400",
                                                            "wait 2"], work)
        play = a[2]["nodes"][0]["box"]
        server = serve.make_server(args.site, 0)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        browser = chromium.Browser(os.path.join(work, "profile"))
        browser.start()
        try:
            browser.open("http://127.0.0.1:%d/?seed=3" % server.server_address[1])
            ms = browser.wait_for("!window.tgLeft && window.Module && Module.tgFirstFrameMs", 90)
            print("first menu frame  %6.0f ms after the page started loading (first visit)" % ms)
            time.sleep(1)
            print("menu              %6.2f ms of work a frame, %.0f frames a second" % cost(browser))
            browser.click(*browser_test.centre(play))
            time.sleep(2)
            # Snake's tile: left column, fourth row of the first page.
            browser.touch(116.7, 800 - 149.2)
            time.sleep(2)
            print("snake             %6.2f ms of work a frame, %.0f frames a second" % cost(browser))
        finally:
            browser.kill()
            server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
