#!/usr/bin/env python3
"""Prints which folders of the game include which, floor by floor.

Every `#include "src/<folder>/..."` (and "engine/<module>/...", "apps/oreisles/<room>/...") in
engine/, src/ and apps/ is an arrow from the including file's folder to the included one;
engine/content is part of the core library (ore_core) and counts as engine/core. The floors
below are the ones docs/architecture.md draws: a folder may include any floor beneath its
own, never a folder above it and never a room beside it. With --check the script exits
with 1 and names the offending includes when an arrow breaks that rule or folders form a loop,
or when the rooms that play the game include more of it than its snapshot.

    python3 tools/include_graph.py            # the graph
    python3 tools/include_graph.py --check    # the graph, and fail on a loop or an upward arrow
    python3 tools/include_graph.py --files    # every include behind each arrow
"""
import argparse
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Bottom first. Folders on one floor may not include each other.
FLOORS = [
    ("the engine's core (objects, scenes, the runtime, reflection, content files, CPU meshes)", ["engine/core"]),
    ("engine modules on the core alone", ["engine/physics", "engine/gfx", "engine/tween", "engine/audio", "engine/anim"]),
    ("engine modules on modules", ["engine/nav", "engine/shapes", "engine/ui", "engine/app"]),
    ("the editor host", ["engine/editor"]),
    ("events and progress, helpers", ["src/core", "src/util"]),
    ("the SDK facade", ["src/sdk"]),
    ("rooms", ["src/mining", "src/world", "src/dressing", "src/tools"]),
    ("rooms that reach into rooms", ["src/ui", "src/player"]),
    ("the game manager and the registry of types", ["src/game"]),
    ("what the commands share", ["apps/oreisles/common"]),
    ("the bot", ["apps/oreisles/autoplay"]),
    ("the commands", ["apps/oreisles/" + room for room in
                      ("play", "sim", "screenshot", "edit", "rocks", "palette", "balance")]),
    ("the program's command table", ["apps/oreisles"]),
]

# The rooms that play the game read it through its snapshot alone, so that a rename inside
# the game's classes never reaches them.
SNAPSHOT = "src/game/PlaySnapshot.h"
SNAPSHOT_READERS = ["apps/oreisles/play", "apps/oreisles/autoplay"]

INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:src|engine|apps)/[^"]+)"')


def folder_of(path):
    parts = path.split("/")
    if parts[:2] == ["engine", "content"]:
        return "engine/core"
    # A command's room is a folder of the program's: apps/oreisles/<room>/...
    if parts[0] == "apps" and len(parts) > 3:
        return "/".join(parts[:3])
    return "/".join(parts[:2])


def scan():
    arrows = defaultdict(list)
    for top in ("engine", "src", "apps"):
        for d, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(d, name), ROOT).replace(os.sep, "/")
                here = folder_of(path)
                with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        there = folder_of(m.group(1))
                        if there != here:
                            arrows[(here, there)].append(f"{path}:{number}: {m.group(1)}")
    return arrows


def loops(nodes, arrows):
    """Strongly connected groups of more than one folder (Tarjan)."""
    out, index, low, stack, on, counter = [], {}, {}, [], set(), [0]
    succ = defaultdict(list)
    for a, b in arrows:
        succ[a].append(b)

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in succ[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="fail on a loop or an arrow that breaks the floors")
    ap.add_argument("--files", action="store_true", help="list the includes behind each arrow")
    args = ap.parse_args()

    arrows = scan()
    floor_of = {f: i for i, (_, folders) in enumerate(FLOORS) for f in folders}
    nodes = {a for a, _ in arrows} | {b for _, b in arrows}
    faults = []
    for name in sorted(n for n in nodes if n not in floor_of):
        faults.append(f"{name}: a folder on no floor (add it to FLOORS and docs/architecture.md)")

    for i in reversed(range(len(FLOORS))):
        title, folders = FLOORS[i]
        print(f"{title}:")
        for here in folders:
            targets = sorted((b, len(v)) for (a, b), v in arrows.items() if a == here)
            line = ", ".join(f"{b} ({n})" for b, n in targets) or "-"
            print(f"  {here} -> {line}")
            if args.files:
                for b, _ in targets:
                    for inc in arrows[(here, b)]:
                        print(f"      {inc}")

    for (a, b), incs in sorted(arrows.items()):
        if a in floor_of and b in floor_of and floor_of[b] >= floor_of[a]:
            where = "beside it" if floor_of[b] == floor_of[a] else "above it"
            faults.append(f"{a} -> {b}: {b} is {where}\n" + "\n".join(f"    {x}" for x in incs))
    for (a, b), incs in sorted(arrows.items()):
        if a in SNAPSHOT_READERS and b.startswith("src/"):
            beyond = [x for x in incs if not x.endswith(": " + SNAPSHOT)]
            if beyond:
                faults.append(f"{a} -> {b}: {a} reads the game through {SNAPSHOT} only\n" +
                              "\n".join(f"    {x}" for x in beyond))
    for group in loops(nodes, arrows):
        faults.append("a loop: " + " -> ".join(group + group[:1]))

    if faults:
        print("\n" + "\n".join(faults), file=sys.stderr)
    if args.check and faults:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
