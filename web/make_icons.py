#!/usr/bin/env python3
"""Draws the page's app icons: a small island in a dark sea with a gold ore nugget on it,
as square PNG files (full bleed, so a launcher may cut them to a circle: the drawing keeps
inside the middle 80 %, the safe zone of a maskable icon).

    python3 web/make_icons.py OUT-FOLDER SIZE...

Writes OUT-FOLDER/icon-SIZE.png for every SIZE. Only the standard library: the PNG is
written by hand (one IDAT, filter 0 on every row).
"""
import math
import os
import struct
import sys
import zlib

SEA = (27, 58, 75)
SEA_DEEP = (14, 36, 48)
SAND = (232, 205, 140)
GRASS = (92, 160, 84)
ROCK = (120, 112, 104)
ORE = (242, 184, 75)
ORE_LIGHT = (255, 226, 140)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def colour(u, v):
    """The icon's colour at (u, v) in [-1, 1]^2, y down."""
    c = mix(SEA, SEA_DEEP, (u * u + v * v) ** 0.5 - 0.2)
    # The island: a flattened disc, sand around grass.
    iy = v - 0.22
    island = (u / 0.62) ** 2 + (iy / 0.30) ** 2
    if island < 1.0:
        c = SAND if island > 0.72 else GRASS
    # The rock on the island, a rounded peak.
    ry = v + 0.02
    if ry < 0.24 and abs(u) < 0.42 * (1.0 - max(0.0, -ry) / 0.46) and ry > -0.46:
        c = ROCK
    # The ore nugget: a diamond with a highlight.
    d = abs(u - 0.02) / 0.24 + abs(v + 0.08) / 0.30
    if d < 1.0:
        c = ORE_LIGHT if (u - 0.02) < -0.04 and (v + 0.08) < -0.04 else ORE
    return c


def png(size):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            # Four samples a pixel keep the edges smooth.
            acc = [0, 0, 0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    c = colour(2.0 * (x + sx) / size - 1.0, 2.0 * (y + sy) / size - 1.0)
                    for i in range(3):
                        acc[i] += c[i]
            row += bytes(round(a / 4) for a in acc)
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for text in argv[2:]:
        size = int(text)
        if not 16 <= size <= 1024:
            print(f"make_icons: size {text} is not between 16 and 1024", file=sys.stderr)
            return 2
        with open(os.path.join(out, f"icon-{size}.png"), "wb") as f:
            f.write(png(size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
