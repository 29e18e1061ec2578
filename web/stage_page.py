#!/usr/bin/env python3
"""Puts the page around the linked game into OUT.

    web/stage_page.py SOURCE OUT PACKS_JSON ASSETGEN FONT

The game's script and wasm are copied under names made of their content
(morvane.HASH.js), as the packs already are, so a host or the page's cache
may keep them for ever and a new build changes only what changed. The page
(index.html) carries the list of those files, the loading screen's title
picture (drawn by the native assetgen, as are the icons) and its own sizes;
sw.js and the manifest are copied. Each file a browser downloads gets a
gzip and a brotli copy beside it (.gz, .br), for scripts/serve.py or any
host that serves precompressed files.
"""
import base64
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys


def digest(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()[:16]


def compress(path):
    """Writes PATH.gz and PATH.br; returns the brotli size (what a browser downloads)."""
    data = open(path, "rb").read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, 9, mtime=0))
    subprocess.run(["brotli", "--force", "--quality=11", f"--output={path}.br", path], check=True)
    return os.path.getsize(path + ".br")


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__.splitlines()[2].strip())
    source, out, packs_json, assetgen, font = sys.argv[1:6]
    subprocess.run([assetgen, "--web-icons", os.path.join(out, "icons"), "--font", font], check=True)
    title = os.path.join(out, "icons", "loading-title.png")
    subprocess.run(["pngquant", "--quality", "70-98", "--speed", "3", "--floyd=0.5", "--strip", "--force",
                    "--skip-if-larger", "--output", title, "--", title], stderr=subprocess.DEVNULL)

    for old in os.listdir(out):  # the last build's copies
        if old.startswith("morvane.") and old.count(".") == 2 and old.split(".")[1] != "js":
            os.remove(os.path.join(out, old))
        if old.endswith((".gz", ".br")) or old == "morvane.data":
            os.remove(os.path.join(out, old))

    page = {"packs": json.load(open(packs_json))}
    for kind in ("js", "wasm"):
        plain = os.path.join(out, "morvane." + kind)
        named = f"morvane.{digest(plain)}.{kind}"
        shutil.copyfile(plain, os.path.join(out, named))
        page[kind] = {"file": named, "bytes": os.path.getsize(plain)}
    for name in os.listdir(os.path.join(out, "packs")):
        if name.endswith((".gz", ".br")):
            os.remove(os.path.join(out, "packs", name))

    # What is downloaded, for the loading screen's figure.
    page["js"]["wire"] = compress(os.path.join(out, page["js"]["file"]))
    page["wasm"]["wire"] = compress(os.path.join(out, page["wasm"]["file"]))
    for pack in page["packs"]:
        pack["wire"] = compress(os.path.join(out, pack["file"]))

    html = open(os.path.join(source, "index.html"), encoding="utf-8").read()
    art = "data:image/png;base64," + base64.b64encode(open(title, "rb").read()).decode()
    html = html.replace("@TITLE_ART@", art).replace("@PAGE@", json.dumps(page, separators=(",", ":")))
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(html)
    for name in ("sw.js", "manifest.webmanifest"):
        shutil.copyfile(os.path.join(source, name), os.path.join(out, name))
    for name in ("index.html", "sw.js", "manifest.webmanifest"):
        compress(os.path.join(out, name))


if __name__ == "__main__":
    main()
