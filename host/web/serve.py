"""Serves the web build's page on 127.0.0.1 only (a service worker needs a secure origin, which the
loopback address is).

usage: serve.py --root DIR [--port N]   (port 0: any free one; the address is printed)
"""

import argparse
import functools
import http.server
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # The service worker keeps the files; the browser's own cache should not hide a new build.
        self.send_header("Cache-Control", "no-cache")
        # Every file goes out with its own type; the browser must not guess another.
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def send_head(self):
        # A NUL byte makes no file name: a clear answer, not a traceback.
        if "\x00" in urllib.parse.unquote(self.path):
            self.send_error(400, "Bad path")
            return None
        return super().send_head()

    def list_directory(self, path):
        # Only the page's files are served, never a listing of a folder.
        self.send_error(404, "Not found")
        return None

    def log_message(self, fmt, *args):
        pass


def make_server(root, port):
    handler = functools.partial(Handler, directory=root)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, default=8450)
    args = ap.parse_args()
    server = make_server(args.root, args.port)
    print("serving %s on http://127.0.0.1:%d/ (Ctrl-C stops)" % (args.root, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
