#!/usr/bin/env python3
"""Serves the browser build's folder over HTTP and prints its address.

    scripts/serve.py [--host 127.0.0.1] [--port 8080] DIR

The standard library's server, sending what a real host would: the
brotli or gzip copy beside a file (web/stage_page.py writes them) when the
browser takes it, with the file's own type (wasm's lets browsers compile
while downloading). Files named after their content (morvane.HASH.wasm,
packs/NAME.HASH.pack) may be kept for ever; the rest is asked for afresh,
so a new build is picked up at once.
"""
import argparse
import functools
import http.server
import os
import re
import socket
import sys

NAMED = re.compile(r"\.[0-9a-f]{16}\.(js|wasm|pack)$")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".pack": "application/octet-stream"}
    encoding = None

    def send_head(self):
        self.encoding = None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = [a.split(";")[0].strip() for a in self.headers.get("Accept-Encoding", "").split(",")]
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accepted and os.path.isfile(path + suffix) and os.path.isfile(path):
                return self.send_encoded(path, encoding, suffix)
        return super().send_head()

    def send_encoded(self, path, encoding, suffix):
        try:
            f = open(path + suffix, "rb")
        except OSError:
            return super().send_head()
        self.encoding = encoding
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Vary", "Accept-Encoding")
        if NAMED.search(self.path.split("?")[0]):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass  # quiet: the address line is all this prints

    def copyfile(self, source, outputfile):
        start = source.tell()
        super().copyfile(source, outputfile)
        # --log: a line per body sent (its path and bytes), what the load benchmark counts.
        if self.server.log:
            print(f"{self.path} {source.tell() - start}", file=self.server.log, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--log", help="write a line per answer (status, path, bytes of body) to this file")
    parser.add_argument("folder")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.folder)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
        server.log = open(args.log, "a") if args.log else None
    except OSError as e:
        sys.exit(f"serve: cannot listen on {args.host}:{args.port}: {e.strerror}")
    shown = args.host
    if args.host in ("0.0.0.0", ""):
        # The address a phone on the same network would type.
        try:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.connect(("192.0.2.1", 9))  # no packet is sent
                shown = s.getsockname()[0]
        except OSError:
            shown = socket.gethostname()
    print(f"Serving Morvane Casino at http://{shown}:{server.server_address[1]}/  (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
