"""Serves the web build's page on 127.0.0.1 only (a service worker needs a secure origin, which the
loopback address is). A file with a precompressed sibling (NAME.br, NAME.gz, made by the build) is sent
as that sibling with its Content-Encoding when the browser accepts it, as any static host does.

usage: serve.py --root DIR [--port N]   (port 0: any free one; the address is printed)
"""

import argparse
import email.utils
import functools
import http.server
import os
import sys
import urllib.parse

# Preferred first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings an Accept-Encoding header allows (those not given q=0)."""
    out = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q=") and q[2:].strip() in ("0", "0.0", "0.00", "0.000"):
            continue
        if name:
            out.add(name.strip().lower())
    return out


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".pack": "application/octet-stream",
    }

    def end_headers(self):
        # The service worker keeps the files; the browser's own cache should not hide a new build.
        self.send_header("Cache-Control", "no-cache")
        # Every file goes out with its own type; the browser must not guess another.
        self.send_header("X-Content-Type-Options", "nosniff")
        if getattr(self, "has_siblings", False):
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        # A NUL byte makes no file name: a clear answer, not a traceback.
        if "\x00" in urllib.parse.unquote(self.path):
            self.send_error(400, "Bad path")
            return None
        path = self.translate_path(self.path)
        self.has_siblings = False
        if os.path.isfile(path):
            accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
            for coding, ext in ENCODINGS:
                if not os.path.isfile(path + ext):
                    continue
                self.has_siblings = True
                if coding in accepted:
                    return self.send_encoded(path, path + ext, coding)
        return super().send_head()

    def list_directory(self, path):
        # Only the page's files are served, never a listing of a folder.
        self.send_error(404, "Not found")
        return None

    def send_encoded(self, path, sibling, coding):
        f = open(sibling, "rb")
        try:
            fs = os.fstat(f.fileno())
            since = self.headers.get("If-Modified-Since")
            if since and not self.headers.get("If-None-Match"):
                try:
                    when = email.utils.parsedate_to_datetime(since).timestamp()
                except (TypeError, ValueError, IndexError, OverflowError):
                    when = None
                if when is not None and int(fs.st_mtime) <= when:
                    f.close()
                    self.send_response(304)
                    self.end_headers()
                    return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(fs.st_size))
            self.send_header("Last-Modified", self.date_time_string(fs.st_mtime))
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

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
