#!/usr/bin/env python3
"""Writes the page's service worker for one build: its version is a hash of every file the
page downloads, so that a new build (any byte of the program, the data or the page
changed) is a new worker with its own cache.

    python3 web/stamp_page.py SW-TEMPLATE SITE FILE...

Reads SITE/FILE for every FILE and writes SITE/sw.js from SW-TEMPLATE. The cached list is
the site's root ("./") and the FILEs.
"""
import hashlib
import json
import os
import sys


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    template, site, files = argv[1], argv[2], argv[3:]
    digest = hashlib.sha256()
    for name in files:
        path = os.path.join(site, name)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            print(f"stamp_page: cannot read {path}: {e.strerror}", file=sys.stderr)
            return 1
        digest.update(name.encode() + b"\0" + len(data).to_bytes(8, "little") + data)
    with open(template, encoding="utf-8") as f:
        text = f.read()
    for key in ("@ORE_WEB_VERSION@", "@ORE_WEB_FILES@"):
        if key not in text:
            print(f"stamp_page: {template} has no {key}", file=sys.stderr)
            return 1
    text = text.replace("@ORE_WEB_VERSION@", digest.hexdigest()[:16])
    text = text.replace("@ORE_WEB_FILES@", json.dumps(["./"] + files))
    out = os.path.join(site, "sw.js")
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
