#!/usr/bin/env python3
"""Packs what the page downloads: the content folder with its JSON written compactly, and
the two fonts cut down to the characters the game can show (Latin, punctuation, and every
character that appears in the content), without hinting (stb_truetype ignores it).

    python3 web/pack_content.py [--slice SLICE.json] CONTENT OUT FONT...

Writes OUT/content/... and OUT/fonts/<font file name>.

With --slice (the single-file playable) the content is cut down to a slice of the game a
designer chose: SLICE.json says {"levels": [1, ...]}. The game scene's level list keeps
those levels and plays the slice's last one in place of every other, and the templates,
meshes and materials that nothing left refers to ("@folder/file.json", from the scenes,
the resources and every file kept) are left out. The fonts are cut down to the
characters the game can show, with fontTools (Debian's python3-fonttools, which
scripts/web.sh installs); without it the packer stops rather than ship whole fonts.
"""
import json
import os
import re
import shutil
import sys


# Image files the desktop reads but the page does not: its image decoder is PNG's alone.
NOT_PNG = (".jpg", ".jpeg", ".tga", ".bmp", ".gif", ".psd", ".hdr", ".pic", ".pnm", ".ppm", ".pgm")


def pack_content(src, dst, seen):
    for folder, _, files in os.walk(src):
        rel = os.path.relpath(folder, src)
        os.makedirs(os.path.join(dst, rel), exist_ok=True)
        for name in files:
            path = os.path.join(folder, name)
            out = os.path.join(dst, rel, name)
            if name.endswith((".gltf", ".glb")):
                sys.exit(f"{path}: the page has no glTF reader (it stays out of the download); "
                         "make the mesh a .json mesh file in the editor")
            if name.lower().endswith(NOT_PNG):
                sys.exit(f"{path}: the page reads PNG images only (the other decoders stay out of "
                         "the download); save the image as a .png")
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


# Folders whose files are kept only when something kept refers to them.
PRUNED = ("templates", "meshes", "materials")
GAME_SCENE = os.path.join("scenes", "game.json")


def cut_to_slice(content, slice_path):
    """Cuts the packed CONTENT folder down to the slice SLICE_PATH describes."""
    try:
        with open(slice_path, encoding="utf-8") as f:
            levels = json.load(f)["levels"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        sys.exit(f"{slice_path}: not a slice ({{\"levels\": [1, ...]}}): {e}")
    if not levels or not all(isinstance(n, int) and n >= 1 for n in levels):
        sys.exit(f"{slice_path}: \"levels\" must list level numbers from 1")
    scene_path = os.path.join(content, GAME_SCENE)
    with open(scene_path, encoding="utf-8") as f:
        scene = json.load(f)
    lists = [c for o in scene.get("objects", []) for c in o.get("components", [])
             if c.get("type") == "GameManager" and isinstance(c.get("_level"), list)]
    if len(lists) != 1:
        sys.exit(f"{scene_path}: expected one GameManager with a _level list, found {len(lists)}")
    table = lists[0]["_level"]
    missing = [n for n in levels if n >= len(table) or not table[n]]
    if missing:
        sys.exit(f"{slice_path}: the game has no level {missing[0]} ({GAME_SCENE} lists {len(table) - 1})")
    last = table[levels[-1]]
    lists[0]["_level"] = [None] + [table[n] if n in levels else last for n in range(1, len(table))]
    with open(scene_path, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False, separators=(",", ":"))

    def refs(rel):
        if not rel.endswith(".json"):
            return set()
        with open(os.path.join(content, rel), encoding="utf-8") as f:
            return set(re.findall(r'"@([^"]+)"', f.read()))

    every = set()
    for folder, _, files in os.walk(content):
        for name in files:
            every.add(os.path.relpath(os.path.join(folder, name), content).replace(os.sep, "/"))
    kept = {rel for rel in every if rel.split("/")[0] not in PRUNED}
    todo = list(kept)
    while todo:
        for ref in refs(todo.pop()):
            if ref in every and ref not in kept:
                kept.add(ref)
                todo.append(ref)
    for rel in sorted(every - kept):
        os.remove(os.path.join(content, rel))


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
    # The game's text draws glyph by glyph from cmap, glyf and hmtx: no shaping, kerning or
    # maths layout reads the OpenType layout tables, so the page leaves them out. The names
    # (copyright and licence among them) stay whole.
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "BASE", "JSTF"]
    options.name_IDs = ["*"]
    font = subset.load_font(path, options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    subset.save_font(font, out, options)


def main():
    args = sys.argv[1:]
    slice_path = None
    if args[:1] == ["--slice"] and len(args) >= 2:
        slice_path, args = args[1], args[2:]
    if len(args) < 2:
        sys.exit(__doc__)
    src, out, fonts = args[0], args[1], args[2:]
    subset = load_subsetter() if fonts else None
    shutil.rmtree(out, ignore_errors=True)
    seen = set()
    pack_content(src, os.path.join(out, "content"), seen)
    if slice_path:
        cut_to_slice(os.path.join(out, "content"), slice_path)
    os.makedirs(os.path.join(out, "fonts"), exist_ok=True)
    for font in fonts:
        pack_font(subset, font, os.path.join(out, "fonts"), seen)


if __name__ == "__main__":
    main()
