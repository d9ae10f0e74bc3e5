#!/usr/bin/env python3
"""Drafts the low-poly character parts (oreisles-mesh/1) that no primitive gives: the guard's
torso. Each part is made of convex solids with flat facets, about one unit in size, posed and
scaled by the template that shows it (content/templates/guard.json). The other parts of the
guard and the crab are the engine's primitives and the rock generator's rock1, so that they
join the instanced draws the island already makes.

The committed meshes under content/meshes/ are the source of truth; this script only drafts
a new folder and never writes over a file:

    python3 tools/gen_meshes.py --out DRAFT    # writes DRAFT/meshes/..., refusing any file that exists

Only the standard library is used; the output is the same on every run.
"""
import argparse
import json
import math
import os
import sys


def ring(y, r, sides, phase=0.0, sx=1.0, sz=1.0):
    """Points around the vertical axis at height y (x stretched by sx, z by sz)."""
    return [(r * sx * math.cos(phase + 2 * math.pi * i / sides), y, r * sz * math.sin(phase + 2 * math.pi * i / sides))
            for i in range(sides)]


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def mean(points):
    return tuple(sum(p[k] for p in points) / len(points) for k in range(3))


class Solid:
    """Triangles of convex parts, each turned to face away from its part's centre (the
    engine's front faces are the ones whose (b - a) x (c - a) points outward)."""

    def __init__(self, name):
        self.name = name
        self.positions = []

    def part(self, rings):
        """The hull of stacked rings of equal point counts, both ends capped."""
        centre = mean([p for r in rings for p in r])
        tris = []
        for lo, hi in zip(rings, rings[1:]):
            n = len(lo)
            for i in range(n):
                j = (i + 1) % n
                tris += [(lo[i], lo[j], hi[j]), (lo[i], hi[j], hi[i])]
        for cap in (rings[0], rings[-1]):
            mid = mean(cap)
            tris += [(mid, cap[i], cap[(i + 1) % len(cap)]) for i in range(len(cap))]
        for a, b, c in tris:
            n = cross(sub(b, a), sub(c, a))
            if dot(n, n) < 1e-12:
                continue
            if dot(n, sub(mean([a, b, c]), centre)) < 0:
                b, c = c, b
            self.positions += [a, b, c]

    def json(self):
        rounded = [[round(v, 4) for v in p] for p in self.positions]
        return {
            "format": "oreisles-mesh/1",
            "name": self.name,
            "positions": rounded,
            "indices": list(range(len(rounded))),
            "recalculateNormals": True,
        }


def guard_torso():
    # A broad-shouldered, tapering body: hips, waist, chest and shoulders, eight-sided.
    s = Solid("GuardTorso")
    s.part([ring(0.0, 0.36, 8, math.pi / 8, 1.0, 0.7),
            ring(0.35, 0.34, 8, math.pi / 8, 1.0, 0.7),
            ring(0.75, 0.46, 8, math.pi / 8, 1.0, 0.68),
            ring(0.92, 0.34, 8, math.pi / 8, 1.0, 0.6)])
    return s


MESHES = {
    "guard_torso": guard_torso,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True, help="the draft folder (meshes/ is made inside it)")
    args = parser.parse_args()
    folder = os.path.join(args.out, "meshes")
    os.makedirs(folder, exist_ok=True)
    for name, make in MESHES.items():
        path = os.path.join(folder, name + ".json")
        try:
            with open(path, "x", encoding="utf-8") as f:
                json.dump(make().json(), f, separators=(",", ":"))
                f.write("\n")
        except FileExistsError:
            print(f"{path}: exists; a draft writes over nothing", file=sys.stderr)
            return 1
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
