#!/usr/bin/env python3
"""Writes the single-file playable: the page template with the program, its wasm and its
data (a slice of the content) inside, the wasm and the data gzipped and in base64.

    python3 web/make_playable.py TEMPLATE BUILD SLICE.json URL OUT.html

BUILD holds oreisles.js, oreisles.wasm and oreisles.data of the playable build; SLICE.json
is the slice the content was cut to ({"levels": [...], "seconds": N}: the end card shows
after those levels or after N seconds of play); URL is where the end card's install button
goes. Stops if the file would pass 5 MB, the most an ad network takes.
"""
import base64
import gzip
import json
import os
import sys
from urllib.parse import urlparse

LIMIT = 5 * 1000 * 1000


def packed(path):
    with open(path, "rb") as f:
        return base64.b64encode(gzip.compress(f.read(), compresslevel=9, mtime=0)).decode("ascii")


def main(argv):
    if len(argv) != 6:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    template, build, slice_path, url, out = argv[1:]
    parsed = urlparse(url)
    if parsed.scheme not in ("https", "http") or not parsed.netloc:
        print(f"make_playable: the install address must be an http(s) URL, got {url!r}", file=sys.stderr)
        return 2
    with open(slice_path, encoding="utf-8") as f:
        cut = json.load(f)
    levels, seconds = len(cut["levels"]), cut.get("seconds", 60)
    if not (isinstance(seconds, (int, float)) and seconds > 0):
        print(f"{slice_path}: \"seconds\" must be a number above 0", file=sys.stderr)
        return 2
    with open(os.path.join(build, "oreisles.js"), encoding="utf-8") as f:
        program = f.read()
    # The program sits in a <script> element as text: nothing in it may close that element.
    if "</script" in program.lower() or "<!--" in program:
        print("make_playable: oreisles.js holds '</script' or '<!--'", file=sys.stderr)
        return 1
    with open(template, encoding="utf-8") as f:
        html = f.read()
    parts = {
        "@ORE_WASM@": packed(os.path.join(build, "oreisles.wasm")),
        "@ORE_DATA@": packed(os.path.join(build, "oreisles.data")),
        "@ORE_PROGRAM@": program,
        # JSON is JavaScript; '<' escaped keeps the address from closing the script.
        "@ORE_URL@": json.dumps(url).replace("<", "\\u003c"),
        "@ORE_LEVELS@": str(levels),
        "@ORE_SECONDS@": json.dumps(seconds),
    }
    for key in parts:
        if html.count(key) != 1:
            print(f"make_playable: {template} must hold {key} once", file=sys.stderr)
            return 1
    # One pass, so that nothing substituted is read as a key again.
    for key, value in sorted(parts.items(), key=lambda kv: html.index(kv[0]), reverse=True):
        at = html.index(key)
        html = html[:at] + value + html[at + len(key):]
    data = html.encode("utf-8")
    if len(data) > LIMIT:
        print(f"make_playable: {len(data) / 1e6:.2f} MB, more than the 5 MB an ad may weigh", file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out + ".tmp", "wb") as f:
        f.write(data)
    os.replace(out + ".tmp", out)
    print(f"playable: {out}, {len(data) / 1e6:.2f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
