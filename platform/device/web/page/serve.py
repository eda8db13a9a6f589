"""Serves the web build on loopback with the headers the page needs: cross-origin isolation
(Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy) for its threads, and the right
types for WebAssembly and the manifest. Compresses what the browser accepts, like a real
host would: the Brotli copy beside a file (FILE.br, made by scripts/web) where the browser
accepts Brotli, else gzip. Usage: serve.py DIR PORT (PORT 0 picks a free one, printed on the first line)."""
import gzip
import http.server
import os
import sys
import functools

COMPRESSIBLE = (".js", ".wasm", ".data", ".html", ".webmanifest", ".ttf", ".json", ".svg")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = [e.split(";")[0].strip()
                    for e in self.headers.get("Accept-Encoding", "").split(",")]
        encoding = None
        if path.endswith(COMPRESSIBLE) and os.path.isfile(path):
            if "br" in accepted and os.path.isfile(path + ".br"):
                encoding = "br"
            elif "gzip" in accepted:
                encoding = "gzip"
        if encoding:
            if encoding == "br":
                with open(path + ".br", "rb") as f:
                    body = f.read()
            else:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), 6)
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            import io
            return io.BytesIO(body)
        return super().send_head()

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
