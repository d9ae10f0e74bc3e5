#!/usr/bin/env python3
"""The page's content packer keeps what the page can read and stops, naming the file, on
what it cannot (glTF meshes, images other than PNG)."""
import json
import os
import subprocess
import sys
import tempfile

PACKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "pack_content.py")

# file in the content folder, bytes, the message the packer stops with (None: packed)
CASES = [
    ("textures/beam.png", b"\x89PNG\r\n\x1a\n", None),
    ("textures/beam.jpg", b"\xff\xd8\xff", "the page reads PNG images only"),
    ("textures/Beam.JPEG", b"\xff\xd8\xff", "the page reads PNG images only"),
    ("textures/beam.tga", b"\x00\x00\x02", "the page reads PNG images only"),
    ("meshes/rock.gltf", b"{}", "the page has no glTF reader"),
    ("meshes/rock.glb", b"glTF", "the page has no glTF reader"),
]


def pack(rel, data):
    with tempfile.TemporaryDirectory() as tmp:
        content = os.path.join(tmp, "content")
        os.makedirs(os.path.join(content, os.path.dirname(rel)))
        with open(os.path.join(content, rel), "wb") as f:
            f.write(data)
        with open(os.path.join(content, "build.json"), "w", encoding="utf-8") as f:
            json.dump({"scenes": ["a"]}, f, indent=2)
        out = os.path.join(tmp, "out")
        run = subprocess.run([sys.executable, PACKER, content, out], capture_output=True, text=True)
        packed = os.path.join(out, "content", rel)
        copied = os.path.isfile(packed) and open(packed, "rb").read() == data
        compact = os.path.isfile(os.path.join(out, "content", "build.json")) and \
            open(os.path.join(out, "content", "build.json"), encoding="utf-8").read() == '{"scenes":["a"]}'
        return run.returncode, run.stderr, copied, compact, os.path.join(content, rel)


failures = []
for rel, data, refusal in CASES:
    code, err, copied, compact, path = pack(rel, data)
    if refusal is None:
        if code != 0 or not copied or not compact:
            failures.append(f"{rel}: expected packed as it is, got exit {code}: {err.strip()}")
    elif code == 0 or refusal not in err or path not in err:
        failures.append(f"{rel}: expected a stop naming the file with '{refusal}', got exit {code}: {err.strip()}")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
