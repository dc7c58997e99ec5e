#!/usr/bin/python3
"""Serves local folders on 127.0.0.1 as model repositories through the endpoints of the
Hugging Face Hub HTTP API that vendra's repository client uses, so that the first-run download
can be tried without the internet (for example with a checkpoint made by model-generator):

    GET /api/models/OWNER/NAME/revision/REVISION              the commit (a digest of the files)
    GET /api/models/OWNER/NAME/tree/REVISION?recursive=true   every file, with the git blob id
                                                              and SHA-256 downloads are checked by
    GET /OWNER/NAME/resolve/REVISION/PATH                     a file, with byte ranges, If-Range
                                                              and its SHA-256 as ETag

Usage: serve_repository.py [--port 8765] [--stall-after BYTES] OWNER/NAME=FOLDER [...]
With --stall-after every file answer stops after that many bytes, to try HF_HUB_DOWNLOAD_TIMEOUT
and the retries. Then: HF_ENDPOINT=http://127.0.0.1:8765 vendra video.mp4 --model small
Every request is printed on standard error. Only 127.0.0.1 is listened on.
"""

import argparse
import hashlib
import json
import os
import re
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path


def files_below(folder):
    return sorted(p.relative_to(folder).as_posix() for p in folder.rglob("*") if p.is_file())


def digest(kind, file, prefix=b""):
    value = hashlib.new(kind, prefix)
    with open(file, "rb") as stream:
        for chunk in iter(lambda: stream.read(1 << 20), b""):
            value.update(chunk)
    return value.hexdigest()


def entry(folder, name):
    file = folder / name
    size = file.stat().st_size
    listed = {"type": "file", "path": name, "size": size,
              "oid": digest("sha1", file, b"blob %d\0" % size)}
    if size > 1000:
        listed["lfs"] = {"oid": digest("sha256", file), "size": size, "pointerSize": 134}
    return listed


def commit_of(folder):
    """A commit id that changes whenever a file does."""
    return hashlib.sha1(json.dumps([entry(folder, n) for n in files_below(folder)]).encode()
                        ).hexdigest()


def make_handler(repositories, stall_after):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def send_json(self, body):
            data = json.dumps(body).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def send_error_status(self, status):
            self.send_response(status)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            revision = re.fullmatch(r"/api/models/([^/]+/[^/]+)/revision/[^/]+/?", path)
            listing = re.fullmatch(r"/api/models/([^/]+/[^/]+)/tree/[^/]+/?", path)
            resolve = re.fullmatch(r"/([^/]+/[^/]+)/resolve/[^/]+/(.+)", path)
            if revision and revision.group(1) in repositories:
                self.send_json({"id": revision.group(1),
                                "sha": commit_of(repositories[revision.group(1)])})
            elif listing and listing.group(1) in repositories:
                folder = repositories[listing.group(1)]
                self.send_json([entry(folder, name) for name in files_below(folder)])
            elif resolve and resolve.group(1) in repositories:
                folder = repositories[resolve.group(1)]
                name = resolve.group(2)
                if name not in files_below(folder):
                    self.send_error_status(404)
                    return
                self.send_file(folder / name)
            else:
                self.send_error_status(404)

        def send_file(self, file):
            size = file.stat().st_size
            start, end = 0, size - 1
            tag = f'"{digest("sha256", file)}"'
            ranged = re.fullmatch(r"bytes=(\d+)-(\d*)", self.headers.get("Range", ""))
            if ranged and self.headers.get("If-Range", tag) != tag:
                ranged = None  # the client's part is of another version: the whole file
            if ranged:
                start = int(ranged.group(1))
                if ranged.group(2):
                    end = min(end, int(ranged.group(2)))
                if start > end:
                    self.send_error_status(416)
                    return
            self.send_response(206 if ranged else 200)
            self.send_header("Content-Length", str(end - start + 1))
            self.send_header("ETag", tag)
            if ranged:
                self.send_header("Content-Range", f"bytes {start}-{end}/{size}")
            self.end_headers()
            with open(file, "rb") as stream:
                stream.seek(start)
                left = end - start + 1
                if stall_after is not None:
                    self.wfile.write(stream.read(min(left, stall_after)))
                    self.wfile.flush()
                    threading.Event().wait()  # until the client gives up
                while left > 0:
                    chunk = stream.read(min(left, 1 << 20))
                    if not chunk:
                        break
                    self.wfile.write(chunk)
                    left -= len(chunk)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--stall-after", type=int, help="bytes of each file sent before it stalls")
    parser.add_argument("repositories", nargs="+", metavar="OWNER/NAME=FOLDER")
    args = parser.parse_args()
    repositories = {}
    for item in args.repositories:
        name, _, folder = item.partition("=")
        if not re.fullmatch(r"[^/]+/[^/]+", name) or not os.path.isdir(folder):
            sys.exit(f"not OWNER/NAME=FOLDER: {item}")
        repositories[name] = Path(folder).resolve()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(repositories, args.stall_after))
    print(f"serving {', '.join(repositories)} on http://127.0.0.1:{args.port}", file=sys.stderr,
          flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
