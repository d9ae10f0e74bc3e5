#!/usr/bin/env python3
"""Packs what the page downloads: the content folder with its JSON written compactly, and
the two fonts cut down to the characters the game can show (Latin, punctuation, and every
character that appears in the content), without hinting (stb_truetype ignores it).

    python3 web/pack_content.py CONTENT OUT FONT...

Writes OUT/content/... and OUT/fonts/<font file name>. The fonts are cut down to the
characters the game can show, with fontTools (Debian's python3-fonttools, which
scripts/web.sh installs); without it the packer stops rather than ship whole fonts.
"""
import json
import os
import shutil
import sys


def pack_content(src, dst, seen):
    for folder, _, files in os.walk(src):
        rel = os.path.relpath(folder, src)
        os.makedirs(os.path.join(dst, rel), exist_ok=True)
        for name in files:
            path = os.path.join(folder, name)
            out = os.path.join(dst, rel, name)
            if not name.endswith(".json"):
                shutil.copyfile(path, out)
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            try:
                data = json.loads(text)
            except ValueError as e:
                sys.exit(f"{path}: {e}")
            seen.update(text)
            with open(out, "w", encoding="utf-8") as f:
                json.dump(data, f, ensure_ascii=False, separators=(",", ":"))


def load_subsetter():
    try:
        from fontTools import subset
    except ImportError:
        sys.exit("pack_content.py: Python's fontTools is missing (install the Debian package "
                 "python3-fonttools; bash scripts/web.sh build installs it)")
    return subset


def pack_font(subset, path, dst, seen):
    out = os.path.join(dst, os.path.basename(path))
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | set(range(0x2010, 0x2028))
    chars |= {0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2713, 0x2715, 0xFFFD}
    chars |= {ord(c) for c in seen if ord(c) >= 0x20}
    options = subset.Options()
    options.hinting = False
    options.desubroutinize = True
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    font = subset.load_font(path, options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    subset.save_font(font, out, options)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    src, out, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    subset = load_subsetter() if fonts else None
    shutil.rmtree(out, ignore_errors=True)
    seen = set()
    pack_content(src, os.path.join(out, "content"), seen)
    os.makedirs(os.path.join(out, "fonts"), exist_ok=True)
    for font in fonts:
        pack_font(subset, font, os.path.join(out, "fonts"), seen)


if __name__ == "__main__":
    main()
