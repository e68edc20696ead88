"""The page's server: what it answers to a folder, a file and a bad path (run by ctest)."""

import contextlib
import http.client
import io
import os
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "host", "web"))
import serve  # noqa: E402


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory()
        os.makedirs(os.path.join(self.root.name, "assets", "my"))
        os.makedirs(os.path.join(self.root.name, "page"))
        for name, text in (("index.html", "<p>page</p>"), ("app.js", "go()"), ("page/index.html", "<p>sub</p>")):
            with open(os.path.join(self.root.name, name), "w") as f:
                f.write(text)
        self.server = serve.make_server(self.root.name, 0)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.errors = io.StringIO()

    def tearDown(self):
        self.server.shutdown()
        self.server.server_close()
        self.root.cleanup()

    def get(self, path):
        conn = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1], timeout=10)
        with contextlib.redirect_stderr(self.errors):
            conn.request("GET", path)
            r = conn.getresponse()
            body = r.read()
        conn.close()
        return r, body

    def test_answers(self):
        cases = [
            # path, status, body or None
            ("/", 200, b"<p>page</p>"),
            ("/app.js", 200, b"go()"),
            ("/page/", 200, b"<p>sub</p>"),
            ("/assets/", 404, None),
            ("/assets/my/", 404, None),
            ("/%00", 400, None),
            ("/app.js%00.html", 400, None),
            ("/assets/%00/", 400, None),
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                r, got = self.get(path)
                self.assertEqual(r.status, status)
                self.assertEqual(r.getheader("X-Content-Type-Options"), "nosniff")
                if body is not None:
                    self.assertEqual(got, body)
                if status == 404:
                    self.assertNotIn(b"Directory listing", got)
        self.assertNotIn("Traceback", self.errors.getvalue())


if __name__ == "__main__":
    unittest.main()
