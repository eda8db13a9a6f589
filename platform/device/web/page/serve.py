"""Serves the web build on loopback with the headers the page needs: cross-origin isolation
(Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy) for its threads, and the right
types for WebAssembly and the manifest. Compresses what the browser accepts, like a real
host would: the Brotli copy beside a file (FILE.br, made by scripts/web) where the browser
accepts Brotli, else gzip. Files whose names carry their content hash are cached for good
("immutable"); the others are revalidated on each use, and an unchanged one answers 304.
Usage: serve.py DIR PORT (PORT 0 picks a free one, printed on the first line). With
CUPIDORE_SERVE_RECORD=FILE, each answer is appended to FILE as a line of JSON (path, status,
bytes of body)."""
import functools
import gzip
import http.server
import io
import json
import os
import re
import sys
import threading

COMPRESSIBLE = (".js", ".wasm", ".data", ".html", ".webmanifest", ".ttf", ".otf", ".json", ".svg")
HASHED = re.compile(r"\.[0-9a-f]{10}\.[a-z0-9]+$")
RECORD = os.environ.get("CUPIDORE_SERVE_RECORD")
record_lock = threading.Lock()


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            self.record(404, 0)
            return None
        accepted = [e.split(";")[0].strip()
                    for e in self.headers.get("Accept-Encoding", "").split(",")]
        encoding = None
        if path.endswith(COMPRESSIBLE):
            if "br" in accepted and os.path.isfile(path + ".br"):
                encoding = "br"
            elif "gzip" in accepted:
                encoding = "gzip"
        st = os.stat(path)
        etag = f'"{st.st_size:x}-{st.st_mtime_ns:x}-{encoding or "id"}"'
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.cache_headers(path, etag, encoding)
            self.end_headers()
            self.record(304, 0)
            return None
        if encoding == "br":
            with open(path + ".br", "rb") as f:
                body = f.read()
        elif encoding == "gzip":
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 6)
        else:
            with open(path, "rb") as f:
                body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.cache_headers(path, etag, encoding)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.record(200, len(body))
        return io.BytesIO(body)

    def cache_headers(self, path, etag, encoding):
        self.send_header("ETag", etag)
        if path.endswith(COMPRESSIBLE):
            self.send_header("Vary", "Accept-Encoding")
        if HASHED.search(path):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")

    def record(self, status, size):
        if not RECORD:
            return
        line = json.dumps({"path": self.path.split("?")[0], "status": status, "bytes": size})
        with record_lock, open(RECORD, "a") as f:
            f.write(line + "\n")

    def copyfile(self, source, outputfile):
        # A page closed mid-transfer is no error of the server's.
        try:
            super().copyfile(source, outputfile)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def log_message(self, fmt, *args):
        if os.environ.get("CUPIDORE_SERVE_LOG"):
            super().log_message(fmt, *args)


def main():
    directory, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
