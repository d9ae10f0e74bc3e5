#!/usr/bin/env python3
"""Generates the game's content: the game and boot scenes, the sixteen level layouts, the
island meshes, the ore pieces, deposits, effects and the two upgrade panels.

Every level is one row of LEVELS below (colours, deposit toughness and value, counts of
deposits, coins and enemies, printer). Run it from the repository root after changing the
table. The committed content under content/ is the source of truth, edited in the editor
(`oreisles edit`); this script only drafts a new content folder and never writes over a file:

    python3 tools/gen_levels.py --out DRAFT    # writes DRAFT/..., refusing any file that exists

Only the standard library is used. Placement is seeded per level, so the output is stable.
"""
import argparse
import copy
import json
import math
import os
import random
import sys

ROOT = None  # the draft folder, from --out
# The committed content, read for the hand-made parts a draft copies (the miner).
CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# The fixed world points every level shares (the player controller and camera rely on them).
JUMP_TARGET = (-0.14, -0.23, 80.84)   # where the jump from the jump cube lands
ISLAND_Z0, ISLAND_Z1 = -2.0, 77.0     # the island runs along +z
ISLAND_HALF_WIDTH = 8.5
DEPOSIT_LAYER = 8
GROUND_LAYER = 9

# Per level: ground, hill, ore colour, deposit hits, piece price, deposits, coins,
# guards, mobs, printer, fog colour, fog density, light colour, sky colour.
LEVELS = [
    # ground     hill       ore        hits price dep coins guards mobs printer fog       dens  light      sky
    ("#7CC454", "#4E9A3A", "#F2C230", 2, 1, 14, 4, 0, 0, False, "#BFE6FF", 0.004, "#FFF6E0", "#8FD3FF"),
    ("#8FCB5A", "#5E9C3C", "#E87F2E", 2, 1, 16, 4, 0, 0, True, "#C4E8FF", 0.004, "#FFF3D8", "#92D1FA"),
    ("#D9C27A", "#A8894A", "#5FD0E6", 3, 2, 16, 5, 0, 0, False, "#F4E3C0", 0.005, "#FFEACC", "#F6D9A0"),
    ("#C9B06A", "#8F7440", "#6DE08A", 3, 2, 18, 5, 0, 2, False, "#EED9B5", 0.005, "#FFE8C4", "#EFCF98"),
    ("#9AD07A", "#3F8F52", "#FF5A8A", 4, 3, 18, 5, 1, 2, True, "#CDEFE0", 0.006, "#F2FFF0", "#A6E6D2"),
    ("#A4D88A", "#47995C", "#B46CFF", 4, 3, 18, 6, 1, 2, False, "#D2F2E4", 0.006, "#F0FFF2", "#A9EAD8"),
    ("#E0D3B8", "#9E8E76", "#3FA7FF", 5, 4, 20, 6, 1, 3, True, "#E8E2D8", 0.007, "#FFF8EE", "#D8D2C8"),
    ("#E8DCC4", "#A89880", "#FF8C2E", 5, 4, 20, 6, 2, 3, False, "#ECE6DC", 0.007, "#FFF6EA", "#DCD6CC"),
    ("#D98A5A", "#9C5534", "#FFE14A", 6, 5, 20, 7, 2, 3, True, "#F6C9A8", 0.008, "#FFE0C0", "#F7B78C"),
    ("#C97B4E", "#8C4A2C", "#7CFFB0", 6, 6, 22, 7, 2, 4, False, "#F0BE9C", 0.008, "#FFDCB8", "#F0A880"),
    ("#B7C9D9", "#7F93A8", "#FF4A4A", 7, 7, 22, 7, 2, 4, True, "#D6E2EE", 0.009, "#EAF2FF", "#B8CCE0"),
    ("#C4D4E2", "#8AA0B4", "#FFD24A", 7, 8, 22, 8, 3, 4, False, "#DCE6F0", 0.009, "#EEF4FF", "#BED0E4"),
    ("#8A7FB8", "#5B4F8A", "#4AFFE8", 8, 9, 24, 8, 3, 5, True, "#C6BCE6", 0.010, "#E8E0FF", "#9E90D6"),
    ("#9486C2", "#62549A", "#FF7AF2", 8, 10, 24, 8, 3, 5, False, "#CCC2EA", 0.010, "#EAE2FF", "#A496DA"),
    ("#6E6E78", "#44444E", "#FF6A2A", 9, 12, 24, 9, 4, 6, True, "#A8A8B4", 0.012, "#FFE6D6", "#7C7C8C"),
    ("#5E5E6A", "#3A3A44", "#4AD2FF", 10, 14, 26, 10, 4, 6, True, "#9C9CAA", 0.013, "#E6F0FF", "#6E6E80"),
]

# Upgrade price tables: a first run through the sixteen levels takes about 15 to 25 minutes
# when the coins of each level buy roughly one or two steps. The last steps and the last
# laser cost what a late level pays, so the coins of levels 13 to 16 still buy something
# instead of piling up (see docs/levels.md).
PRICES = {
    "BASKETmax":    ([20, 45, 80, 130, 200, 320, 520, 1200], 5, "BASKET "),
    "HEALTHmax":    ([25, 50, 90, 160, 300, 800], 20, "HEALTH "),
    "SPEEDMoveMax": ([30, 70, 140, 300, 1000], 1, "SPEED "),
    "ENERGYmax":    ([15, 35, 70, 140, 260, 450, 1000], 25, "ENERGY "),
}
# Laser models: number, button price, energy per landed shot, seconds between shots, colour.
LASERS = [
    (0, 0, 4, 0.30, "#FF5A3A"),
    (1, 150, 3, 0.22, "#3AD0FF"),
    (2, 600, 2, 0.16, "#7CFF5A"),
    (3, 2600, 1, 0.11, "#D36BFF"),
]


def r3(v):
    return [round(x, 3) for x in v]


def write(path, data, written):
    full = os.path.join(ROOT, path)
    text = json.dumps(data, indent=1) + "\n"
    written[full] = text


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def mesh_obj(name, mesh, material, pos=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0), **extra):
    o = {"name": name, "position": r3(pos), "components": [comp("MeshFilter", mesh=mesh),
                                                              comp("MeshRenderer", material=material)]}
    if tuple(scale) != (1, 1, 1):
        o["scale"] = r3(scale)
    if tuple(rot) != (0, 0, 0):
        o["rotation"] = r3(rot)
    o.update(extra)
    return o


def material(shader, color, **props):
    m = {"format": "oreisles-material/1", "shader": shader, "color": color}
    if props:
        m["properties"] = props
    return m


# ---------------------------------------------------------------------------------------
# Island mesh: a flat top at y = 0 with a wobbly rounded outline and a sloped shore down to
# y = -1.6, so the water's depth fade shows a light rim around it.

# The z of the two upgrade zones' centres; their triggers reach 1.3 either side.
ZONE_Z = 14.4

# Per island, cycling: the delivery area, the health pad and the energy pad. The delivery and
# health pads stand between the start line (z at most 2.6) and the upgrade zones (z from
# 13.1), clear of both and of the shore hills; the energy pad lies across the way back
# from the field, just short of the deposits (z from 25) and clear of the build spots
# (x at +-5, z 19.7 to 22.8).
PAD_PLACES = [
    ((-4.5, 0, 9), (4.5, 0, 11), (0.0, 0, 23.8)),
    ((4.2, 0, 8.5), (-3.0, 0, 10.5), (0.2, 0, 23.6)),
    ((-1.5, 0, 8.0), (4.2, 0, 5.5), (-0.2, 0, 23.9)),
    ((1.5, 0, 9.0), (-4.2, 0, 10.5), (0.1, 0, 23.7)),
    ((-4.2, 0, 6.0), (1.5, 0, 9.5), (-0.1, 0, 23.8)),
]


def island_outline(level, z):
    rnd = random.Random(1000 + level)
    phases = [rnd.uniform(0, 6.28) for _ in range(3)]
    t = (z - ISLAND_Z0) / (ISLAND_Z1 - ISLAND_Z0)
    end = math.sqrt(max(0.0, 1 - (2 * t - 1) ** 6))  # rounded ends
    wobble = 0.6 * math.sin(z * 0.21 + phases[0]) + 0.4 * math.sin(z * 0.47 + phases[1])
    return max(1.5, (ISLAND_HALF_WIDTH + wobble) * (0.2 + 0.8 * end))


def island_top(level):
    """The flat top's grid: one row of points [x, 0, z] across the island per metre of z."""
    rows = []
    cols = 9
    for i in range(int(ISLAND_Z1 - ISLAND_Z0) + 1):
        z = ISLAND_Z0 + i * 1.0
        w = island_outline(level, z)
        rows.append([[round(-w + 2 * w * k / (cols - 1), 3), 0.0, round(z, 3)] for k in range(cols)])
    return rows


def island_loop(rows):
    """The top's edge as one loop: left side up, far end, right side down, near end."""
    return [r[0] for r in rows] + rows[-1][1:-1] + [r[-1] for r in reversed(rows)] + list(reversed(rows[0][1:-1]))


def island_mesh(level):
    rows = island_top(level)
    positions, colors, indices = [], [], []
    ids = []
    for row in rows:
        ids.append(list(range(len(positions), len(positions) + len(row))))
        positions += [list(p) for p in row]
        colors += ["#FFFFFF"] * len(row)
    # top: clockwise seen from above (front faces are clockwise)
    for k in range(len(rows) - 1):
        a, b = ids[k], ids[k + 1]
        for i in range(len(a) - 1):
            indices += [a[i], b[i], b[i + 1], a[i], b[i + 1], a[i + 1]]
    # Shore skirt: one loop round the outline, each rim point pushed outward and down; both
    # windings, so it shows from anywhere.
    loop = island_loop(rows)
    n = len(loop)
    rim_ids, shore_ids = [], []
    for k, p in enumerate(loop):
        a, b = loop[k - 1], loop[(k + 1) % n]
        tx, tz = b[0] - a[0], b[2] - a[2]
        ln = math.hypot(tx, tz) or 1.0
        ox, oz = -tz / ln, tx / ln  # outward for a loop that runs clockwise seen from above
        rim_ids.append(len(positions))
        positions.append(list(p))
        colors.append("#E8DDB0")
        shore_ids.append(len(positions))
        positions.append([round(p[0] + ox * 1.8, 3), -1.6, round(p[2] + oz * 1.8, 3)])
        colors.append("#C8B890")
    for k in range(n):
        a, b, c, d = rim_ids[k], rim_ids[(k + 1) % n], shore_ids[(k + 1) % n], shore_ids[k]
        indices += [a, b, c, a, c, d, a, c, b, a, d, c]
    return {"format": "oreisles-mesh/1", "name": "Island%d" % level, "positions": positions,
            "colors": colors, "indices": indices, "recalculateNormals": True}


# Rock looks: lumpy low-poly boulders made from a subdivided octahedron with seeded noise.

def rock_mesh(seed, lumps=0.28):
    rnd = random.Random(seed)
    verts = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    faces = [(0, 2, 4), (4, 2, 1), (1, 2, 5), (5, 2, 0), (0, 4, 3), (4, 1, 3), (1, 5, 3), (5, 0, 3)]
    verts = [list(v) for v in verts]
    cache = {}

    def mid(a, b):
        key = (min(a, b), max(a, b))
        if key not in cache:
            v = [(verts[a][i] + verts[b][i]) / 2 for i in range(3)]
            n = math.sqrt(sum(c * c for c in v))
            verts.append([c / n for c in v])
            cache[key] = len(verts) - 1
        return cache[key]
    for _ in range(2):
        nf = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            nf += [(a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)]
        faces = nf
    scale = [rnd.uniform(0.85, 1.15), rnd.uniform(0.7, 0.95), rnd.uniform(0.85, 1.15)]
    out = []
    for v in verts:
        k = 1 + rnd.uniform(-lumps, lumps) * 0.5
        p = [v[i] * k * scale[i] * 0.5 for i in range(3)]
        p[1] = max(p[1], -0.2)  # a flat-ish foot
        out.append(r3(p))
    # flat shading: separate triangles; front faces clockwise seen from outside
    positions, indices = [], []
    for a, b, c in faces:
        for vid in (a, b, c):
            indices.append(len(positions))
            positions.append(out[vid])
    return {"format": "oreisles-mesh/1", "name": "Rock%d" % seed, "positions": positions,
            "indices": indices, "recalculateNormals": True}


def crystal_mesh():
    # a six-sided pointed prism standing on its base
    positions, indices = [], []
    ring = [(math.cos(i * math.pi / 3) * 0.12, math.sin(i * math.pi / 3) * 0.12) for i in range(6)]
    tip = [0, 0.55, 0]
    for i in range(6):
        a, b = ring[i], ring[(i + 1) % 6]
        quad = [[a[0], 0, a[1]], [a[0], 0.35, a[1]], [b[0], 0.35, b[1]], [b[0], 0, b[1]]]
        for tri in ((0, 2, 1), (0, 3, 2)):
            for t in tri:
                indices.append(len(positions))
                positions.append(r3(quad[t]))
        for p in ([a[0], 0.35, a[1]], [b[0], 0.35, b[1]], tip):
            indices.append(len(positions))
            positions.append(r3(p))
        n = len(positions)
        indices[-3:] = [n - 3, n - 1, n - 2]
    return {"format": "oreisles-mesh/1", "name": "Crystal", "positions": positions,
            "indices": indices, "recalculateNormals": True}


def hex_to_rgb(h):
    return [int(h[1:3], 16) / 255, int(h[3:5], 16) / 255, int(h[5:7], 16) / 255]


def rgb_to_hex(c):
    return "#%02X%02X%02X" % tuple(max(0, min(255, int(round(x * 255)))) for x in c)


# The sun's height (its direction's pitch): level ground takes sin of it of the sun's light.
SUN_PITCH = 50
# The most a level surface facing the sun may reflect of its own colour: below 1, a bright
# ground (sand, snow) keeps its shading and never clips to white or to a full channel.
LIGHT_HEADROOM = 0.92


def with_headroom(light, ambient):
    """Scales a level's sun and ambient colours together so that sun-lit level ground gets
    at most LIGHT_HEADROOM of its colour in every channel."""
    sun = math.sin(math.radians(SUN_PITCH))
    lc, ac = hex_to_rgb(light), hex_to_rgb(ambient)
    gain = max(lc[i] * sun + ac[i] for i in range(3))
    k = min(1.0, LIGHT_HEADROOM / gain)
    return rgb_to_hex([c * k for c in lc]), rgb_to_hex([c * k for c in ac])


def mix(a, b, t):
    ca, cb = hex_to_rgb(a), hex_to_rgb(b)
    return rgb_to_hex([ca[i] + (cb[i] - ca[i]) * t for i in range(3)])


# ---------------------------------------------------------------------------------------
# Templates shared by every level

def piece_template(level, row):
    ore, price = row[2], row[4]
    return {"format": "oreisles-template/1", "name": "Ore%d" % level, "tag": str(level),
            "components": [
                comp("MeshFilter", mesh="@meshes/ore_piece.json"),
                comp("MeshRenderer", material="@materials/ore%d.json" % level),
                comp("BoxCollider", size=[1.4, 1.0, 1.4], center=[0, 0.3, 0], isTrigger=True),
                comp("Collectibl", priceCoins=price, color1=ore, color2=mix(ore, "#FFFFFF", 0.5),
                     moveDistance=6.5, speedCollect=9),
            ],
            # about a third of a metre across: three columns of them fit the basket
            "scale": [0.34, 0.34, 0.34]}


def deposit_template(level, row):
    ore, hits = row[2], row[3]
    rock = mix(row[1], "#8A8A8A", 0.55)
    colors = [mix(rock, "#FF3A1A", 0.85 * (1 - i / max(1, hits))) for i in range(hits)]
    looks = []
    for look in range(3):
        rnd = random.Random(level * 31 + look)
        crystals = []
        for c in range(3 + look):
            a = rnd.uniform(0, 6.28)
            crystals.append(mesh_obj("Crystal", "@meshes/crystal.json", "@materials/ore%d.json" % level,
                                     pos=(math.cos(a) * 0.42, 0.25 + rnd.uniform(0, 0.3), math.sin(a) * 0.42),
                                     rot=(math.cos(a) * 35, rnd.uniform(0, 360), -math.sin(a) * 35),
                                     scale=(1.05, 1.05 + rnd.uniform(0, 0.5), 1.05)))
        looks.append({"id": "look%d" % look, "name": "Look%d" % look, "active": False,
                      "children": [mesh_obj("Boulder", "@meshes/rock%d.json" % look, "@materials/rock%d.json" % level,
                                            pos=(0.35, -0.25, -0.3), scale=(0.7, 0.7, 0.7))] + crystals})
    return {"format": "oreisles-template/1", "name": "Deposit%d" % level, "tag": "Container",
            "layer": DEPOSIT_LAYER,
            "components": [
                comp("MeshFilter", mesh="@meshes/rock%d.json" % (level % 3)),
                comp("MeshRenderer", material="@materials/rock%d.json" % level),
                comp("BoxCollider", size=[1.5, 1.6, 1.5], center=[0, 0.2, 0]),
                comp("ContainerResource", collectibles="@templates/piece%d.json" % level,
                     cauntResersRend=3 + level // 4, damageCollect=hits,
                     _ruda=["#look0", "#look1", "#look2"],
                     _destroyEffect="@templates/break%d.json" % level, _colorEffect=colors),
                comp("BlobShadow", radius=1.0, opacity=0.3, offset=[0, -0.47, 0]),
            ],
            "scale": [1.6, 1.6, 1.6],
            "children": looks}


def break_template(level, row):
    ore = row[2]
    return {"format": "oreisles-template/1", "name": "Break%d" % level,
            "components": [
                comp("ParticleSystem", looping=False, duration=0.6, emissionRate=0,
                     bursts=[{"time": 0, "count": 26}], lifetime=0.9, startSpeed=6, startSize=0.28,
                     startColor=ore, colorOverLifetime=["#FFFFFF", "#FFFFFFFF", "#FFFFFF00"], gravity=1.6,
                     shape="sphere", shapeRadius=0.5, renderMode="cube", simulationSpace="world"),
                comp("DestroyGO", destroyTime=1.5),
            ],
            "children": [{"name": "Dust", "components": [
                comp("ParticleSystem", looping=False, duration=0.5, emissionRate=0,
                     bursts=[{"time": 0, "count": 12}], lifetime=0.7, startSpeed=2.5, startSize=1.1,
                     startColor="#D8CCB8AA", colorOverLifetime=["#FFFFFFAA", "#FFFFFF00"], shape="sphere",
                     shapeRadius=0.6)]}]}


def effect(name, color, count, speed=3, size=0.35, life=0.8, mode="billboard"):
    return {"format": "oreisles-template/1", "name": name,
            "components": [
                comp("ParticleSystem", looping=False, duration=0.5, emissionRate=0,
                     bursts=[{"time": 0, "count": count}], lifetime=life, startSpeed=speed,
                     startSize=size, startColor=color, colorOverLifetime=["#FFFFFF", "#FFFFFF00"],
                     gravity=-0.3, shape="sphere", shapeRadius=0.5, renderMode=mode),
                comp("DestroyGO", destroyTime=life + 0.6),
            ]}


def dollar_template():
    return {"format": "oreisles-template/1", "name": "DollarCoin",
            "components": [
                comp("RigidBody", isKinematic=True, useGravity=False),
                comp("BoxCollider", size=[1.0, 1.6, 1.0], center=[0, 0.6, 0], isTrigger=True),
                comp("DollarCoin", dollarValue=5, _destroyEffect="@templates/coinBurst.json"),
            ],
            "children": [
                {"name": "Spin", "position": [0, 0.7, 0], "components": [comp("Rotate", speed=120, eulerAngles=[0, 1, 0])],
                 "children": [mesh_obj("CoinFace", "primitive:cylinder", "@materials/coin.json",
                                       rot=(90, 0, 0), scale=(0.7, 0.08, 0.7))]},
                {"name": "Shadow", "components": [comp("BlobShadow", radius=0.35, opacity=0.3)]},
            ]}


def coin_icon_template():
    return {"format": "oreisles-template/1", "name": "CoinFly",
            "rect": {"position": [0, -200], "size": [90, 90]},
            "components": [comp("Image", sprite="sprite:Coin", raycastTarget=False),
                           comp("DestroyGO", destroyTime=2.1)]}


# ---------------------------------------------------------------------------------------
# Panels

def text(name, value, size, pos, box, color="#FFFFFF", align="MiddleCenter", style="Bold", anchor=None, ident=None):
    o = {"name": name, "rect": {"position": list(pos), "size": list(box)},
         "components": [comp("Text", text=value, fontSize=size, color=color, alignment=align, fontStyle=style)]}
    if anchor:
        o["rect"]["anchorMin"] = anchor
        o["rect"]["anchorMax"] = anchor
    if ident:
        o["id"] = ident
    return o


def close_button(panel_id):
    return {"id": "close", "name": "CloseBtn", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1],
                                                        "position": [-70, -70], "size": [110, 110]},
            "components": [comp("Image", sprite="sprite:ButtonRed"),
                           comp("Button", onClick=[{"target": "#close/DestroyPopup", "op": "DestroyPop"}]),
                           comp("DestroyPopup", destroyPopup="#" + panel_id)],
            "children": [{"name": "CloseIcon", "rect": {"size": [60, 60]},
                          "components": [comp("Image", sprite="sprite:Cross", raycastTarget=False)]}]}


def upgrade_row(key, y):
    prices, step, header = PRICES[key]
    short = {"BASKETmax": "Basket", "HEALTHmax": "Health", "SPEEDMoveMax": "Speed", "ENERGYmax": "Energy"}[key]
    icon = {"BASKETmax": "sprite:Check", "HEALTHmax": "sprite:Heart", "SPEEDMoveMax": "sprite:Knob",
            "ENERGYmax": "sprite:Bolt"}[key]
    bid = "btn" + short
    return {"name": "Row" + short, "rect": {"position": [0, y], "size": [860, 190]},
            "components": [comp("Image", sprite="sprite:RoundedRect", color="#FFFFFF22")],
            "children": [
                {"name": short + "Icon", "rect": {"position": [-360, 10], "size": [100, 100]},
                 "components": [comp("Image", sprite=icon, color="#FFD54A")]},
                text(short + "Header", header, 44, (-120, 45), (380, 60), align="MiddleLeft", ident=bid + "Header"),
                {"name": short + "BarBack", "rect": {"position": [-120, -25], "size": [380, 34]},
                 "components": [comp("Image", sprite="sprite:RoundedRect", color="#00000066")]},
                {"id": bid + "Fill", "name": short + "BarFill", "rect": {"position": [-120, -25], "size": [380, 34]},
                 "components": [comp("Image", sprite="sprite:RoundedRect", color="#6BE05A", fillAmount=0)]},
                {"id": bid, "name": "Upgrade" + short, "rect": {"position": [250, 0], "size": [300, 150]},
                 "components": [
                     comp("Image", sprite="sprite:ButtonGreen"),
                     comp("Button", onClick=[{"target": "#%s/ButtonUpgrade" % bid, "op": "UpgradeResource"}]),
                     comp("ButtonUpgrade", _price=prices, priceText="#%sPrice" % bid, zagolovokText="#%sHeader" % bid,
                          headerString=header, namePrefs=key, priceValue=step, _imageNot="sprite:ButtonGrey",
                          _imageUpgrade="sprite:ButtonGreen", _imagePurch="sprite:ButtonBlue",
                          fillingImage="#%sFill" % bid, priceCaunt=0)],
                 "children": [text(short + "Label", "UPGRADE", 36, (0, 22), (280, 60)),
                              {"name": short + "PriceRow", "rect": {"position": [0, -30], "size": [280, 56]},
                               "children": [{"name": short + "Coin", "rect": {"position": [-60, 0], "size": [44, 44]},
                                             "components": [comp("Image", sprite="sprite:Coin", raycastTarget=False)]},
                                            text(short + "Price", "0", 40, (30, 0), (160, 56), align="MiddleLeft",
                                                 ident=bid + "Price", color="#FFF3B0")]}]},
            ]}


def laser_row(num, price, y, color):
    bid = "laser%d" % num
    return {"name": "RowLaser%d" % num, "rect": {"position": [0, y], "size": [860, 190]},
            "components": [comp("Image", sprite="sprite:RoundedRect", color="#FFFFFF22")],
            "children": [
                {"name": "Laser%dSwatch" % num, "rect": {"position": [-360, 0], "size": [90, 90]},
                 "components": [comp("Image", sprite="sprite:Circle", color=color)]},
                text("Laser%dName" % num, "LASER MK%d" % (num + 1), 44, (-120, 30), (380, 60), align="MiddleLeft"),
                text("Laser%dInfo" % num, "faster, cheaper shots", 30, (-120, -30), (380, 50), align="MiddleLeft",
                     style="Normal", color="#DDE6F0"),
                {"id": bid, "name": "LaserBuy%d" % num, "rect": {"position": [250, 0], "size": [300, 150]},
                 "components": [
                     comp("Image", sprite="sprite:ButtonOrange"),
                     comp("Button", onClick=[{"target": "#%s/ButtonLaserUpgrade" % bid, "op": "UpgradeResource"}]),
                     comp("ButtonLaserUpgrade", _price=price, priceText="#%sPrice" % bid, numberLaser=num,
                          _imageNot="sprite:ButtonGrey", _imagePurch="sprite:ButtonBlue")],
                 "children": [text("Laser%dLabel" % num, "BUY", 36, (0, 22), (280, 60)),
                              {"name": "Laser%dPriceRow" % num, "rect": {"position": [0, -30], "size": [280, 56]},
                               "children": [{"name": "Laser%dCoin" % num, "rect": {"position": [-60, 0], "size": [44, 44]},
                                             "components": [comp("Image", sprite="sprite:Coin", raycastTarget=False)]},
                                            text("Laser%dPrice" % num, str(price), 40, (30, 0), (160, 56),
                                                 align="MiddleLeft", ident=bid + "Price", color="#FFF3B0")]}]},
            ]}


def panel_frame(pid, name, title, rows, tabs=None):
    body = {"name": "Sheet", "rect": {"position": [0, -40], "size": [960, 1240]},
            "components": [comp("Image", sprite="sprite:RoundedRect", color="#243B55F0")],
            "children": [text("Title", title, 64, (0, 540), (800, 100))] + rows + [close_button(pid)]}
    return {"format": "oreisles-template/1", "id": pid, "name": name,
            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "components": [comp("Image", color="#00000088")],
            "children": [body]}


def resources_panel():
    keys = ["BASKETmax", "HEALTHmax", "SPEEDMoveMax", "ENERGYmax"]
    rows = [upgrade_row(k, 330 - i * 220) for i, k in enumerate(keys)]
    return panel_frame("panel", "PanelResources", "UPGRADES", rows)


def gun_panel():
    rows = [laser_row(num, price, 330 - (i) * 250, color)
            for i, (num, price, _, _, color) in enumerate(LASERS[1:])]
    return panel_frame("panel", "PanelLaser", "LASERS", rows)


# ---------------------------------------------------------------------------------------
# Solid things. The miner's body is a dynamic one moved by position, so every solid
# collider stops it: a rim along the island's edge keeps it on land (on the Ground layer,
# so the guards' navigation mesh ends there too), and trees, shore rocks, deposits,
# stations, the printer and the departure boat's hull are solid. Pads, zones, pieces and
# coins stay triggers. The jumps off and onto the boats are tweens of the transform, which
# carry the miner across the rim.

RIM_BOTTOM, RIM_TOP = -0.5, 1.5
RIM_THICKNESS = 1.0


def rim_obj(level):
    # Invisible walls standing outside the top's edge, one box per edge segment, each a
    # little longer than its segment so that they overlap at the corners. Boxes are solid
    # through: a miner squeezed against one by a shore rock is pushed back, not through.
    loop = island_loop(island_top(level))
    walls = []
    for k, a in enumerate(loop):
        b = loop[(k + 1) % len(loop)]
        dx, dz = b[0] - a[0], b[2] - a[2]
        length = math.hypot(dx, dz)
        if length < 1e-6:
            continue
        ox, oz = -dz / length, dx / length  # outward for a loop that runs clockwise seen from above
        half = RIM_THICKNESS / 2
        walls.append({"name": "RimWall", "layer": GROUND_LAYER,
                      "position": r3(((a[0] + b[0]) / 2 + ox * half, (RIM_BOTTOM + RIM_TOP) / 2,
                                      (a[2] + b[2]) / 2 + oz * half)),
                      "rotation": [0, round(math.degrees(math.atan2(dx, dz)), 2), 0],
                      "components": [comp("BoxCollider", size=r3((RIM_THICKNESS, RIM_TOP - RIM_BOTTOM, length + 0.3)))]})
    return {"name": "Rim", "layer": GROUND_LAYER, "children": walls}


def miner_body():
    # Driven by position: PlayerMove zeroes its velocities every step and moves it along the
    # ground plane; turning is the controller's alone.
    return [comp("RigidBody", useGravity=False, freezeRotation=True),
            comp("CapsuleCollider", radius=0.45, height=1.8, center=[0, 0.9, 0])]


def trunk_collider():
    return comp("CapsuleCollider", radius=0.35, height=2.0, center=[0, 1, 0])


def shore_rock_collider():
    return comp("MeshCollider", convex=True)


def station_collider():
    # The building's base and roof; the sign on top is out of reach.
    return comp("BoxCollider", size=[2.4, 1.5, 1.6], center=[0, 0.75, 0.3])


def printer_collider():
    return comp("BoxCollider", size=[1.6, 0.9, 1.2], center=[0, 0.45, 0])


# ---------------------------------------------------------------------------------------
# Level layout

# The deposit field: candidate places (x, z) before the jitter and how far each may be
# jittered across and along. Every island takes one of the shapes below in turn; all keep
# rows 5 m apart, the lanes the miner walks through (deposits are 2.4 m boxes, the miner
# 0.9 m across), so that every piece a deposit drops can be reached. Across a row the
# deposits stand 3.2 m apart (a gap the miner does not pass) or 4.2 m (an avenue it does).
FIELD_ROWS = [27 + zi * 5.0 for zi in range(9)]


def centred(n, gap=3.2, shift=0.0):
    return [shift + (i - (n - 1) / 2) * gap for i in range(n)]


FIELD_SHAPES = {
    # four columns in every row
    "grid": lambda zi: centred(4),
    # three columns with two avenues along the field between them
    "avenues": lambda zi: centred(3, 4.2),
    # rows of four and three in turn, each deposit in front of a gap of the row before
    "staggered": lambda zi: centred(4) if zi % 2 == 0 else centred(3),
    # narrow at both ends, four wide in the middle
    "funnel": lambda zi: centred([2, 3, 4, 4, 4, 4, 4, 3, 2][zi]),
    # rows of three swinging left and right along the field
    "snake": lambda zi: centred(3, 3.2, [-1.6, 0, 1.6, 0][zi % 4]),
}
FIELD_ORDER = ["grid", "avenues", "staggered", "funnel", "snake"]


def field_shape(level):
    name = FIELD_ORDER[(level - 1) % len(FIELD_ORDER)]
    rows = FIELD_SHAPES[name]
    return name, [(x, z) for zi, z in enumerate(FIELD_ROWS) for x in rows(zi)], 0.5, 0.8


# The field ends where the grid's last row may reach; pieces fly up to 6.5 m from a
# deposit, so deposits this close to the middle keep them off the shore rocks.
FIELD_END = 68.0
FIELD_HALF_WIDTH = 5.3
DEPOSIT_SPACING = 2.1


def field_places(level, count, rnd):
    """The level's deposit places, sorted by z: the grid's places jittered, kept on land
    between z 27 and FIELD_END and apart from each other."""
    _, shape, jx, jz = field_shape(level)
    slots = [(x + rnd.uniform(-jx, jx), z + rnd.uniform(-jz, jz)) for x, z in shape]
    rnd.shuffle(slots)
    places = []
    for x, z in slots:
        z = max(27.0, min(FIELD_END, z))
        w = min(FIELD_HALF_WIDTH, island_outline(level, z) - 1.8)
        x = max(-w, min(w, x))
        if all((x - a) ** 2 + (z - b) ** 2 >= DEPOSIT_SPACING ** 2 for a, b in places):
            places.append((x, z))
        if len(places) == count:
            return sorted(places, key=lambda p: p[1])
    raise SystemExit("level %d: its field holds only %d of %d deposits" % (level, len(places), count))


def pad(name, tag, pos, color_mat, size=(3, 2, 3), icon=None, extra=None):
    o = {"name": name, "tag": tag, "position": r3(pos),
         "components": [comp("RigidBody", isKinematic=True, useGravity=False),
                        comp("BoxCollider", size=list(size), center=[0, size[1] / 2, 0], isTrigger=True)],
         "children": [mesh_obj(name + "Plate", "primitive:cylinder", color_mat, pos=(0, 0.02, 0),
                               scale=(size[0], 0.05, size[2]))]}
    if icon:
        o["children"].append(icon)
    if extra:
        o["components"] += extra
    return o


def level_template(level, row):
    rnd = random.Random(level)
    ground, hill, ore, hits, price, ndep, ncoins, nguards, nmobs, printer = row[:10]
    objects = []
    objects.append({"name": "Island", "layer": GROUND_LAYER, "components": [
        comp("MeshFilter", mesh="@meshes/island%d.json" % level),
        comp("MeshRenderer", material="@materials/ground.json", isStatic=True)]})
    objects.append(rim_obj(level))
    # Hills along the shore, drawn with the shared hill material.
    hills = []
    for k in range(14):
        z = 6 + k * 5.3 + rnd.uniform(-1, 1)
        side = -1 if k % 2 == 0 else 1
        w = island_outline(level, z)
        s = rnd.uniform(2.2, 3.6)
        hills.append(mesh_obj("Hill", "@meshes/rock%d.json" % (k % 3), "@materials/hill.json",
                              pos=(side * (w - 0.6), -0.2, z), scale=(s, s * 0.75, s * 1.2),
                              rot=(0, rnd.uniform(0, 360), 0), components=None))
        hills[-1]["components"] = [comp("MeshFilter", mesh="@meshes/rock%d.json" % (k % 3)),
                                   comp("MeshRenderer", material="@materials/hill.json", isStatic=True),
                                   shore_rock_collider()]
    objects.append({"name": "Hills", "children": hills})
    # Trees and grass tufts for colour.
    deco = []
    for k in range(10):
        z = 4 + k * 7.5 + rnd.uniform(-1.5, 1.5)
        side = 1 if k % 2 == 0 else -1
        x = side * (island_outline(level, z) - 2.2)
        deco.append({"name": "Tree", "position": r3((x, 0, z)), "rotation": [0, round(rnd.uniform(0, 360), 1), 0],
                     "components": [trunk_collider()],
                     "children": [
                         mesh_obj("Trunk", "primitive:cylinder", "@materials/trunk.json", pos=(0, 0.6, 0), scale=(0.25, 0.6, 0.25)),
                         mesh_obj("Crown", "@meshes/rock%d.json" % (k % 3), "@materials/leaves%d.json" % level,
                                  pos=(0, 1.7, 0), scale=(1.5, 1.6, 1.5))]})
    objects.append({"name": "Trees", "children": deco})
    # Delivery area, energy and health pads, the two upgrade zones.
    # The delivery trigger is low so that the pieces on the character's back pass over it:
    # they pay when the delivery throws them down onto the area, not on the way in.
    delivery_at, health_at, energy_at = PAD_PLACES[(level - 1) % len(PAD_PLACES)]
    objects.append(pad("Delivery", "Empty", delivery_at, "@materials/delivery.json", size=(3.4, 0.8, 3.4),
                       icon=mesh_obj("DeliveryCrate", "primitive:cube", "@materials/crate.json", pos=(0, 0.35, 1.1),
                                     scale=(1.6, 0.7, 0.6))))
    # The energy pad lies across the way between the mining field and the delivery area, so
    # the walk back with a full basket tops the laser up on the way.
    objects.append(pad("EnergyPad", "Energy", energy_at, "@materials/energy.json", size=(6.4, 2, 2.4),
                       icon=mesh_obj("EnergyPost", "primitive:cube", "@materials/energy.json", pos=(0, 0.7, 0),
                                     scale=(0.3, 1.4, 0.3))))
    objects.append(pad("HealthPad", "Health", health_at, "@materials/health.json", size=(2.6, 2, 2.6),
                       icon=mesh_obj("HealthCross", "primitive:cube", "@materials/health.json", pos=(0, 0.8, 0),
                                     scale=(0.9, 0.3, 0.3))))
    # The upgrade zones stand where the camera takes the far framing (z at most 15): closing a
    # panel there brings the whole field back into view at once.
    objects.append({"name": "ZoneResources", "position": [-5, 0, ZONE_Z],
                    "components": [comp("RigidBody", isKinematic=True, useGravity=False),
                                   comp("BoxCollider", size=[2.6, 2, 2.6], center=[0, 1, 0], isTrigger=True),
                                   comp("UpgradeResources")],
                    "children": [mesh_obj("ZoneResourcesPlate", "primitive:cylinder", "@materials/zone_resources.json",
                                          pos=(0, 0.02, 0), scale=(2.6, 0.05, 2.6)),
                                 mesh_obj("ZoneResourcesSign", "primitive:cube", "@materials/zone_resources.json",
                                          pos=(0, 1.3, 1.2), scale=(1.4, 0.9, 0.12))]})
    objects.append({"name": "ZoneLaser", "position": [5, 0, ZONE_Z],
                    "components": [comp("RigidBody", isKinematic=True, useGravity=False),
                                   comp("BoxCollider", size=[2.6, 2, 2.6], center=[0, 1, 0], isTrigger=True),
                                   comp("UpgradeGun")],
                    "children": [mesh_obj("ZoneLaserPlate", "primitive:cylinder", "@materials/zone_laser.json",
                                          pos=(0, 0.02, 0), scale=(2.6, 0.05, 2.6)),
                                 mesh_obj("ZoneLaserSign", "primitive:cube", "@materials/zone_laser.json",
                                          pos=(0, 1.3, 1.2), scale=(1.4, 0.9, 0.12))]})
    # Ore deposits on a jittered grid between z = 27 and 68; deeper ones are
    # tougher (the table gives each level's toughness, the shape only the places).
    deposits = []
    taken = []
    for k, (x, z) in enumerate(field_places(level, ndep, rnd)):
        taken.append((x, z))
        deposits.append({"template": "@templates/deposit%d.json" % level, "name": "Deposit%02d" % (k + 1),
                         "position": r3((x, 0.5, z)), "rotation": [0, round(rnd.uniform(0, 360), 1), 0]})
    objects.append({"name": "Deposits", "children": deposits})
    coins = []
    for k in range(ncoins):
        z = 16 + k * (52.0 / max(1, ncoins)) + rnd.uniform(0, 3)
        coins.append({"template": "@templates/dollar.json", "name": "Dollar%02d" % (k + 1),
                      "position": r3((rnd.uniform(-2.5, 2.5), 0, z))})
    objects.append({"name": "Dollars", "children": coins})
    if printer:
        objects.append(printer_obj((-6.0 if level % 2 else 6.0, 0, 46)))
        taken.append((-6.0 if level % 2 else 6.0, 46))
    def free_spot(z0, spread, half):
        # Enemies start clear of the deposits, the printer and each other; in a crowded
        # field the search widens.
        for k in range(600):
            grow = 1 + k // 200
            x, z = rnd.uniform(-half, half) * min(grow, 1.4), z0 + rnd.uniform(0, spread * grow)
            if all((x - a) ** 2 + (z - b) ** 2 > 2.2 ** 2 for a, b in taken):
                taken.append((x, z))
                return x, z
        raise SystemExit("level %d: no free place for an enemy near z = %.1f" % (level, z0))
    if nguards or nmobs:
        enemies = []
        for k in range(nguards):
            x, z = free_spot(34 + k * (30.0 / max(1, nguards)), 4, 3)
            enemies.append(guard_obj("Guard%02d" % (k + 1), (x, 0, z), level))
        for k in range(nmobs):
            x, z = free_spot(30 + k * (36.0 / max(1, nmobs)), 3, 4.5)
            enemies.append(crab_nest_obj("CrabNest%02d" % (k + 1), (x, 0, z)))
        objects.append({"name": "Enemies", "children": enemies})
    # The way off the island: the jump cube, the departure boat where the jump lands, and
    # the finish line the boat sails through.
    objects.append({"name": "JumpCube", "tag": "JumpCube", "position": [0, 0, 73.5],
                    "components": [comp("BoxCollider", size=[3, 2, 1.6], center=[0, 1, 0], isTrigger=True)],
                    "children": [mesh_obj("JumpRamp", "primitive:cube", "@materials/jump.json", pos=(0, 0.15, 0),
                                          scale=(3, 0.3, 1.6))]})
    objects.append(pier_obj())
    objects.append(boat_obj(level))
    objects.append({"name": "FinishLine", "position": [-16, 0, JUMP_TARGET[2]],
                    "components": [comp("BoxCollider", size=[1, 6, 10], center=[0, 1, 0], isTrigger=True),
                                   comp("FinishLevel")],
                    "children": [mesh_obj("BuoyN", "primitive:sphere", "@materials/buoy.json", pos=(0, -0.3, 3.5)),
                                 mesh_obj("BuoyS", "primitive:sphere", "@materials/buoy.json", pos=(0, -0.3, -3.5))]})
    return {"format": "oreisles-template/1", "name": "Level%d" % level, "children": objects}


def pier_obj():
    planks = [mesh_obj("Plank", "primitive:cube", "@materials/wood.json", pos=(0, -0.12, 75.5 + i * 0.9),
                       scale=(2.2, 0.12, 0.8)) for i in range(3)]
    return {"name": "Pier", "children": planks}


def boat_obj(level):
    # The deck's top is where the jump lands: the boat's origin sits on the jump target.
    x, y, z = JUMP_TARGET
    return {"name": "DepartureBoat", "position": [x, y, z],
            "components": [comp("RigidBody", isKinematic=True, useGravity=False),
                           comp("BoxCollider", size=[2.4, 0.6, 4.2], center=[0, -0.35, 0]),
                           # A thin trigger at deck level: the character touches it as the jump
                           # lands, so the boat sails off with the character on its deck, not
                           # while the jump still carries it to the fixed landing point.
                           comp("BoxCollider", size=[2.6, 0.2, 4.4], center=[0, -0.05, 0], isTrigger=True),
                           comp("BoatFinish", speed=4)],
            "children": [mesh_obj("Hull", "primitive:cube", "@materials/hull.json", pos=(0, -0.35, 0), scale=(2.4, 0.6, 4.2)),
                         mesh_obj("Bow", "primitive:cube", "@materials/hull.json", pos=(0, -0.35, 2.3),
                                  rot=(0, 45, 0), scale=(1.7, 0.6, 1.7)),
                         mesh_obj("Deck", "primitive:cube", "@materials/wood.json", pos=(0, -0.04, 0), scale=(2.1, 0.06, 3.9)),
                         mesh_obj("Mast", "primitive:cylinder", "@materials/wood.json", pos=(0, 1.2, 0.6), scale=(0.12, 1.2, 0.12)),
                         mesh_obj("Sail", "primitive:cube", "@materials/sail.json", pos=(0.45, 1.4, 0.6),
                                  scale=(0.05, 1.6, 1.3), rot=(0, 90, 0))]}


def printer_obj(pos):
    places = [{"name": "Place%d" % i, "position": r3((-0.5 + (i % 5) * 0.25, 0.9, -0.2 + (i // 5) * 0.4))}
              for i in range(10)]
    return {"name": "PaperPrinter", "position": r3(pos),
            "components": [comp("Printer", paper="@templates/paper.json", PaperDeliveryTime=1.2), printer_collider()],
            "children": [{"name": "Tray", "children": places},
                         {"name": "Sheets"},
                         mesh_obj("PrinterBody", "primitive:cube", "@materials/printer.json", pos=(0, 0.4, 0),
                                  scale=(1.6, 0.8, 1.2)),
                         mesh_obj("PrinterTop", "primitive:cube", "@materials/crate.json", pos=(0, 0.85, -0.4),
                                  scale=(1.4, 0.1, 0.3))]}


def guard_obj(name, pos, level):
    # Deeper islands' guards run faster and see a little farther, so that they reach a miner
    # who stands mining or walks past too close instead of only ever being walked around.
    # Their sight stays short of the jump cube: the last guard starts 12 m or more before it.
    eye = name + "Eye"
    speed = round(4.2 + 0.2 * (level - 5), 2)
    sight = round(min(9.0, 8 + 0.1 * (level - 5)), 1)
    return {"id": name.lower(), "name": name, "tag": "Enemies", "position": r3(pos),
            # No gravity: the navigation agent keeps the guard on the island's surface, and the
            # island top has no collider for a falling body to land on.
            "components": [comp("RigidBody", mass=3, freezeRotation=True, useGravity=False),
                           comp("CapsuleCollider", radius=0.45, height=1.6, center=[0, 0.8, 0]),
                           comp("NavMeshAgent", speed=speed, acceleration=10, radius=0.45, height=1.6, updateRotation=False),
                           comp("Enemy", ViewAngle=100, ViewDistance=sight, DetectionDistance=3.5,
                                EnemyEye="#" + eye.lower(), rotationSpeed=240, agent="#" + name.lower(),
                                agentTransform="#" + name.lower()),
                           comp("EnemyTarget"),
                           comp("BlobShadow", radius=0.5, opacity=0.35)],
            "children": [mesh_obj("Body", "primitive:capsule", "@materials/guard.json", pos=(0, 0.8, 0), scale=(0.9, 0.8, 0.9)),
                         mesh_obj("Visor", "primitive:cube", "@materials/visor.json", pos=(0, 1.25, 0.38), scale=(0.6, 0.18, 0.12)),
                         {"id": eye.lower(), "name": eye, "position": [0, 1.25, 0.4]}]}


# Crabs are short-lived mobs (`LookPlayer`): they face the miner, lunge 1 m at 5.1 s and burst
# at 5.6 s. A level holds their holes (`MobNest`), which bring a crab up 1.4 m beside a miner
# who comes within 5 m: standing still there to mine takes the lunge, walking on escapes it.
CRAB_REACH, CRAB_POP, CRAB_REST = 5.0, 1.4, 8.0


def crab_nest_obj(name, pos):
    return {"name": name, "position": r3(pos),
            "components": [comp("MobNest", mob="@templates/crab.json", reach=CRAB_REACH, popDistance=CRAB_POP,
                                interval=CRAB_REST)],
            "children": [mesh_obj("Hole", "primitive:cylinder", "@materials/crab_hole.json", pos=(0, 0.01, 0),
                                  scale=(1.1, 0.02, 0.9)),
                         mesh_obj("Mound", "primitive:sphere", "@materials/crab_mound.json", pos=(0.55, 0, 0.25),
                                  scale=(0.7, 0.25, 0.6))]}


def crab_template():
    # Kinematic: the lunge is a jump of the transform, and a miner walking into a crab is
    # stopped by it (and hurt) rather than shoving it away.
    return {"format": "oreisles-template/1", "name": "Crab", "tag": "Enemies",
            "components": [comp("RigidBody", isKinematic=True, useGravity=False),
                           comp("BoxCollider", size=[0.9, 0.5, 0.7], center=[0, 0.25, 0]),
                           comp("LookPlayer", _speedMove=0, _destroyEffect="@templates/crabBurst.json"),
                           comp("BlobShadow", radius=0.45, opacity=0.35)],
            "children": [mesh_obj("Shell", "@meshes/rock1.json", "@materials/crab.json",
                                  pos=(0, 0.25, 0), scale=(0.9, 0.55, 0.75)),
                         mesh_obj("ClawL", "primitive:sphere", "@materials/crab.json", pos=(-0.45, 0.2, 0.35), scale=(0.3, 0.2, 0.3)),
                         mesh_obj("ClawR", "primitive:sphere", "@materials/crab.json", pos=(0.45, 0.2, 0.35), scale=(0.3, 0.2, 0.3))]}


def paper_template():
    return {"format": "oreisles-template/1", "name": "Paper",
            "components": [comp("MeshFilter", mesh="primitive:cube"),
                           comp("MeshRenderer", material="@materials/paper.json")],
            "scale": [0.22, 0.02, 0.3]}


# ---------------------------------------------------------------------------------------
# The game scene

def inline_miner():
    with open(os.path.join(CONTENT, "templates", "miner.json")) as f:
        miner = json.load(f)
    miner.pop("format", None)
    return miner


def find_child(o, name):
    if o.get("name") == name:
        return o
    for c in o.get("children", []):
        r = find_child(c, name)
        if r:
            return r
    return None


def player_obj():
    miner = inline_miner()
    miner["id"] = "player"
    miner["name"] = "Player"
    miner["tag"] = "Player"
    for i in range(3):
        find_child(miner, "BasketSlot%d" % i)["id"] = "slot%d" % i
    socket = find_child(miner, "GunSocket")
    guns, beams = [], []
    for num, _, cost, rate, color in LASERS:
        gun = {"id": "gun%d" % num, "name": "Gun%d" % num, "rotation": [90, 0, 0],
               "children": [mesh_obj("Gun%dBody" % num, "primitive:cube", "@materials/gun%d.json" % num,
                                     pos=(0, 0, 0.12), scale=(0.14 + num * 0.02, 0.16 + num * 0.02, 0.42 + num * 0.06)),
                            mesh_obj("Gun%dTip" % num, "primitive:cylinder", "@materials/laser_glow%d.json" % num,
                                     pos=(0, 0, 0.38 + num * 0.03), rot=(90, 0, 0), scale=(0.1, 0.06, 0.1))]}
        guns.append(gun)
        beams.append({"id": "beam%d" % num, "name": "Beam%d" % num, "position": [0.4, 0.95, 0.6],
                      "components": [
                          comp("LineRenderer", positions=[[0, 0, 0], [0, 0, 1]], width=0.34 + num * 0.04,
                               material="@materials/beam%d.json" % num, useWorldSpace=True),
                          comp("LazerCollision", _forceLaser=cost, layerMask=[DEPOSIT_LAYER], fireRate=rate,
                               HitOffset=0.2, MaxLength=9, MainTextureLength=0.6, NoiseTextureLength=1.5,
                               effectsParticle="#muzzle%d" % num, hitParticle="#impact%d" % num,
                               HitEffect="#impact%d" % num)],
                      "children": [{"id": "muzzle%d" % num, "name": "Muzzle%d" % num, "components": [
                          comp("ParticleSystem", playOnStart=False, emissionRate=30, lifetime=0.25, startSpeed=1.5,
                               startSize=0.25, startColor=color, colorOverLifetime=["#FFFFFF", "#FFFFFF00"],
                               shapeAngle=30, shapeRadius=0.05)]}]})
    socket.setdefault("children", []).extend(guns)
    miner.setdefault("children", []).extend(beams)
    impacts = []
    for num, _, _, _, color in LASERS:
        impacts.append({"id": "impact%d" % num, "name": "Impact%d" % num, "components": [
            comp("ParticleSystem", playOnStart=False, emissionRate=60, lifetime=0.45, startSpeed=3.5, startSize=0.22,
                 startColor=color, colorOverLifetime=["#FFFFFF", "#FFEE88", "#FFFFFF00"], gravity=0.8,
                 shape="sphere", shapeRadius=0.15, renderMode="cube", simulationSpace="world")],
            "children": [{"name": "Impact%dGlow" % num, "components": [
                comp("ParticleSystem", playOnStart=False, emissionRate=25, lifetime=0.2, startSpeed=0, startSize=0.9,
                     startColor=color, colorOverLifetime=["#FFFFFFCC", "#FFFFFF00"], shape="sphere", shapeRadius=0.05)]}]})
    miner["components"] = miner_body() + miner.get("components", []) + [
        comp("PlayerMove", joystickP="#joystick", _camera="#camera", _rotateSpeed=8,
             joystickPlayer="#joystick", PapersPlace=["#slot0", "#slot1", "#slot2"],
             _laserCannon=["#gun%d" % n for n, *_ in LASERS], _laserRYA=["#beam%d" % n for n, *_ in LASERS],
             distance=5.5, _dollarEffect="@templates/dollarEffect.json", _energyEffect="@templates/energyEffect.json",
             _upgradeEffect="@templates/upgradeEffect.json", _coin="@templates/coinFly.json", targetCoin="#coinIcon",
             startCollectibles=[None] + ["@templates/piece%d.json" % i for i in range(1, 17)]),
        comp("BlobShadow", radius=0.55, opacity=0.4),
    ]
    miner["position"] = [0, 0.3, 0]
    return miner, impacts


def bar(prefix, y, color, icon, ids):
    return {"name": prefix + "Bar", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                             "position": [40, y], "size": [470, 78]},
            "children": [
                {"name": prefix + "BarBack", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                 "components": [comp("Image", sprite="sprite:RoundedRect", color="#00000080")]},
                {"id": ids[0], "name": prefix + "BarFill", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                                   "size": [-16, -16]},
                 "components": [comp("Image", sprite="sprite:RoundedRect", color=color, fillAmount=1)]},
                {"name": prefix + "Icon", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "position": [44, 0],
                                                  "size": [60, 60]},
                 "components": [comp("Image", sprite=icon, raycastTarget=False)]},
                {"id": ids[1], "name": prefix + "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                                "position": [30, 0], "size": [-60, 0]},
                 "components": [comp("Text", text="0/0", fontSize=44, fontStyle="Bold", alignment="MiddleCenter",
                                     color="#FFFFFF")]},
            ]}


def hint(ident, name, message, y):
    return {"id": ident, "name": name, "active": False,
            "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "position": [0, y], "size": [900, 150]},
            "components": [comp("Image", sprite="sprite:RoundedRect", color="#000000A0", raycastTarget=False)],
            "children": [{"name": name + "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, 0]},
                          "components": [comp("Text", text=message, fontSize=50, fontStyle="Bold",
                                              alignment="MiddleCenter", color="#FFFFFF")]}]}


def retry_confirm():
    """RETRY asks first: a thumb near the corner must not throw a level away. The backing
    covers the whole screen, so no press reaches the joystick while it shows."""
    def answer(ident, name, label, sprite, x, op):
        return {"id": ident, "name": name, "rect": {"position": [x, -90], "size": [300, 130]},
                "components": [comp("Image", sprite=sprite), comp("Button", onClick=[op])],
                "children": [text(name + "Label", label, 44, (0, 0), (280, 120))]}
    return {"id": "retryConfirm", "name": "RetryConfirm", "active": False,
            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "components": [comp("Image", sprite="sprite:RoundedRect", color="#00000070"),
                           comp("PopupActive", closePanel="#retryConfirm"),
                           comp("RestartLevelGame")],
            "children": [
                {"name": "RetryBox", "rect": {"size": [760, 420]},
                 "components": [comp("Image", sprite="sprite:RoundedRect", color="#1B2A41F0")],
                 "children": [
                     text("RetryQuestion", "Restart this level?", 56, (0, 90), (700, 120)),
                     answer("retryYes", "RetryYes", "RESTART", "sprite:ButtonRed", -170,
                            {"target": "#retryConfirm/RestartLevelGame", "op": "RestartLevels"}),
                     answer("retryNo", "RetryNo", "PLAY ON", "sprite:ButtonGreen", 170,
                            {"target": "#retryConfirm/PopupActive", "op": "OpenPanel"})]}]}


def canvas_obj():
    kids = []
    # A dark backing keeps the white label readable over the pale islands.
    kids.append({"name": "LevelBox", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                             "position": [-20, -40], "size": [330, 96]},
                 "components": [comp("Image", sprite="sprite:RoundedRect", color="#00000080", raycastTarget=False)],
                 "children": [{"id": "levelText", "name": "LevelText",
                               "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                               "components": [comp("Text", text="LEVEL 1", fontSize=60, fontStyle="Bold",
                                                   alignment="MiddleCenter", color="#FFFFFF")]}]})
    kids.append({"name": "CoinBox", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                            "position": [-40, -40], "size": [330, 96]},
                 "components": [comp("Image", sprite="sprite:RoundedRect", color="#00000080")],
                 "children": [{"id": "coinIcon", "name": "CoinIcon",
                               "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "position": [52, 0], "size": [76, 76]},
                               "components": [comp("Image", sprite="sprite:Coin", raycastTarget=False)]},
                              {"id": "coinText", "name": "CoinText",
                               "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "position": [40, 0], "size": [-110, 0]},
                               "components": [comp("Text", text="0", fontSize=56, fontStyle="Bold",
                                                   alignment="MiddleRight", color="#FFE14A")]}]})
    kids.append(bar("Basket", -150, "#F0A030", "sprite:Check", ("basketBar", "basketText")))
    kids.append(bar("Health", -240, "#E84A4A", "sprite:Heart", ("healthBar", "healthText")))
    kids.append(bar("Energy", -330, "#3AB8FF", "sprite:Bolt", ("energyBar", "energyText")))
    kids.append({"id": "basketFull", "name": "BasketFull",
                 "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [525, -150],
                          "size": [190, 78]},
                 "components": [comp("Image", sprite="sprite:ButtonRed", raycastTarget=False)],
                 "children": [{"name": "BasketFullText", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                               "components": [comp("Text", text="FULL", fontSize=44, fontStyle="Bold",
                                                   alignment="MiddleCenter")]}]})
    # Build-spot prices: shown while the spots are unbuilt.
    for key, y, label, ident, spot in (("Upgrade", -430, "WORKSHOP", "dollarUpgrade", "spotUpgradeLabel"),
                                       ("Health", -515, "CLINIC", "dollarHealth", "spotHealthLabel")):
        kids.append({"id": spot, "name": "Spot%sLabel" % key,
                     "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [40, y],
                              "size": [470, 72]},
                     "components": [comp("Image", sprite="sprite:RoundedRect", color="#00000060")],
                     "children": [text("Spot%sName" % key, label, 36, (-80, 0), (280, 60), align="MiddleLeft"),
                                  {"name": "Spot%sCoin" % key, "rect": {"position": [105, 0], "size": [48, 48]},
                                   "components": [comp("Image", sprite="sprite:Coin", raycastTarget=False)]},
                                  text("Dollar%sText" % key, "50", 40, (185, 0), (110, 60), align="MiddleLeft",
                                       ident=ident, color="#FFE14A")]})
        kids.append({"id": "built%sLabel" % key, "name": "Built%sLabel" % key, "active": False,
                     "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [40, y],
                              "size": [470, 72]},
                     "components": [comp("Image", sprite="sprite:RoundedRect", color="#2E7D3260")],
                     "children": [text("Built%sName" % key, label + " BUILT", 36, (0, 0), (440, 60))]})
    kids.append({"id": "restart", "name": "RestartButton",
                 "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [30, 30],
                          "size": [120, 120]},
                 "components": [comp("Image", sprite="sprite:ButtonBlue"),
                                comp("Button", onClick=[{"target": "#restart/PopupActive", "op": "OpenPanel"}]),
                                comp("PopupActive", openPanel="#retryConfirm")],
                 "children": [text("RestartLabel", "RETRY", 30, (0, 0), (110, 110))]})
    kids.append({"id": "mute", "name": "SoundButton",
                 "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "position": [-30, 30],
                          "size": [150, 120]},
                 "components": [comp("Image", sprite="sprite:ButtonGrey"),
                                comp("Button", onClick=[{"target": "#manager/GameSounds", "op": "ToggleMute"}])],
                 "children": [text("SoundLabel", "SOUND", 30, (0, 0), (140, 110), ident="muteLabel")]})
    # The level banner lives under the joystick, which the start trigger shows: so the banner
    # shows the level for its 1.5 s as the run begins, not under the opening fade.
    banner = ({"id": "banner", "name": "LevelBanner",
                 "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "position": [250, 100], "size": [460, 230]},
                 "components": [comp("Image", sprite="sprite:RoundedRect", color="#1B2A41C0", raycastTarget=False),
                                comp("LevelUp", levelText="#bannerNumber")],
                 "children": [text("BannerTitle", "LEVEL", 56, (0, 55), (420, 80), color="#FFE14A"),
                              text("BannerNumber", "1", 100, (0, -35), (420, 130), ident="bannerNumber")]})
    # First, so that every button drawn after it takes its presses before the joystick.
    kids.insert(0, {"id": "joystick", "name": "Joystick",
                 "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.62], "size": [0, 0]},
                 "components": [comp("FloatingJoystick", deadZone=0.08)],
                 "children": [{"name": "JoystickBack", "rect": {"size": [300, 300]},
                               "components": [comp("Image", sprite="sprite:Ring", color="#FFFFFFB0")],
                               "children": [{"name": "JoystickHandle", "rect": {"size": [130, 130]},
                                             "components": [comp("Image", sprite="sprite:Knob")]}]},
                              banner]})
    kids.append(hint("hint0", "HintMove", "Drag anywhere to walk", -545))
    kids.append(hint("hint1", "HintEnergy", "Out of energy! Step on the blue pad", -545))
    kids.append(hint("hint2", "HintBasket", "Basket full! Bring ore to the crate", -705))
    kids.append(hint("hint3", "HintMine", "Walk up to ore: the laser mines it", -705))
    kids.append({"id": "levelComplete", "name": "LevelComplete", "active": False,
                 "rect": {"size": [800, 300]},
                 "components": [comp("Image", sprite="sprite:RoundedRect", color="#000000A0", raycastTarget=False)],
                 "children": [text("LevelCompleteText", "LEVEL COMPLETE", 72, (0, 0), (760, 200))]})
    kids.append(retry_confirm())
    # Expand: the whole 1080 x 1920 layout fits inside any screen, so a phone turned on its
    # side shows every bar, hint and panel whole (smaller), with the extra width left free.
    return {"id": "canvas", "name": "CanvasGame",
            "components": [comp("Canvas", referenceResolution=[1080, 1920], screenMatchMode="Expand")],
            "children": kids}


def station(key, pos, color_mat, tag, ident_spot, ident_build):
    spot = {"id": ident_spot, "name": "Spot" + key, "tag": tag, "position": r3(pos),
            "components": [comp("RigidBody", isKinematic=True, useGravity=False),
                           comp("BoxCollider", size=[2.6, 2, 2.6], center=[0, 1, 0], isTrigger=True)],
            "children": [mesh_obj("Spot%sPlate" % key, "primitive:cylinder", "@materials/spot.json",
                                  pos=(0, 0.02, 0), scale=(2.6, 0.05, 2.6)),
                         mesh_obj("Spot%sPost" % key, "primitive:cube", color_mat, pos=(0, 0.5, 0), scale=(0.5, 1, 0.5))]}
    building = {"id": ident_build, "name": key + "Station", "position": r3(pos), "active": False,
                "components": [station_collider()],
                "children": [mesh_obj(key + "Base", "primitive:cube", "@materials/station.json", pos=(0, 0.6, 0.3),
                                      scale=(2.4, 1.2, 1.6)),
                             mesh_obj(key + "Roof", "primitive:cube", color_mat, pos=(0, 1.35, 0.3),
                                      scale=(2.7, 0.3, 1.9)),
                             mesh_obj(key + "Sign", "primitive:cube", color_mat, pos=(0, 1.9, 0.3), scale=(1.0, 0.6, 0.15))]}
    return spot, building


def hex_rgba(h):
    return [round(c, 3) for c in hex_to_rgb(h)] + [1]


def game_scene():
    player, impacts = player_obj()
    scene_light, scene_ambient = with_headroom("#FFF7E6", "#808594")
    atmos = {"fogColors": [None], "fogDensities": [0], "lightColors": [None], "ambientColors": [None],
             "skyColors": [None]}
    for row in LEVELS:
        light, ambient = with_headroom(row[12], mix(row[13], "#6A6A78", 0.55))
        atmos["fogColors"].append(row[10])
        atmos["fogDensities"].append(row[11])
        atmos["lightColors"].append(light)
        atmos["ambientColors"].append(ambient)
        atmos["skyColors"].append(row[13])
    for k in atmos:
        if atmos[k][0] is None:
            atmos[k][0] = atmos[k][1]
    spot_up, build_up = station("Upgrade", (-5, 0, 21), "@materials/zone_resources.json", "BuildUpgrade",
                                "spotUpgrade", "workshop")
    spot_h, build_h = station("Health", (5, 0, 21.5), "@materials/health.json", "BuildHealth", "spotHealth", "clinic")
    objects = [
        {"name": "GamePrefs", "components": [comp("GamePrefs")]},
        {"id": "manager", "name": "GameManager", "components": [
            comp("GameManager", _level=[None] + ["@templates/level%d.json" % i for i in range(1, 17)],
                 _buildPoint="#buildPoint", tutorial=["#hint0", "#hint1", "#hint2", "#hint3"],
                 basketText="#basketText", basketBarFilling="#basketBar", basketFull="#basketFull",
                 healthText="#healthText", healthBarFilling="#healthBar", energyText="#energyText",
                 energyBarFilling="#energyBar", levelText="#levelText", coinText="#coinText",
                 upgradePanelResources="@templates/panelResources.json", upgradePanelGan="@templates/panelGun.json",
                 _levelComplete="#levelComplete", contactZonaUpgrade="#spotUpgrade", contactZonaHealth="#spotHealth",
                 contactUpgradeTXT="#spotUpgradeLabel", contactHealthTXT="#spotHealthLabel",
                 buildUpgrade="#workshop", buildHealth="#clinic", buildUpgradeTXT="#builtUpgradeLabel",
                 buildHealthTXT="#builtHealthLabel", dollarUpgradeTXT="#dollarUpgrade",
                 dollarHealthTXT="#dollarHealth"),
            comp("RendererColor", startRand=0,
                 colorsPlane=[LEVELS[0][0]] + [r[0] for r in LEVELS],
                 materialPlane="@materials/ground.json",
                 colorsHill=[LEVELS[0][1]] + [r[1] for r in LEVELS],
                 materialHill="@materials/hill.json"),
            comp("LevelAtmosphere", sky="#camera", **atmos),
            comp("GameSounds", muteLabel="#muteLabel")]},
        {"id": "buildPoint", "name": "BuildPoint"},
        # Pitched 10 degrees above the line to the miner (offset 17 up, 17 back): the miner
        # stands in the lower third and the field ahead fills the screen above it.
        {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 17, -17.5],
         "rotation": [35, 0, 0],
         "components": [comp("Camera", fieldOfView=55, nearClip=0.5, farClip=250, depthTextureMode="depth"),
                        comp("CameraControl", offset=[0, 17, -17]),
                        comp("Fading", fadeOutTexture="texture:black", fadeSpeed=0.8),
                        comp("DepthTexture", cam="#camera")]},
        {"id": "arrivalBoat", "name": "ArrivalBoat", "position": [14, -0.3, -4.2],
         "components": [comp("BoatMove", speed=5, _character="#player", endPosition=[0, 0, 1.2], jumpPower=2.2,
                             duration=0.7, animationPlay="#player")],
         "children": [mesh_obj("ArrivalHull", "primitive:cube", "@materials/hull.json", pos=(0, -0.1, 0), scale=(4.2, 0.6, 2.4)),
                      mesh_obj("ArrivalBow", "primitive:cube", "@materials/hull.json", pos=(-2.3, -0.1, 0),
                               rot=(0, 45, 0), scale=(1.7, 0.6, 1.7)),
                      mesh_obj("ArrivalDeck", "primitive:cube", "@materials/wood.json", pos=(0, 0.22, 0), scale=(3.9, 0.06, 2.1)),
                      player]},
        # The trigger reaches back over the arrival boat's drop point: landing starts the run,
        # so a player with only a finger (the joystick shows once the run starts) can play.
        {"id": "start", "name": "StartTrigger", "tag": "CharacterStart", "position": [0, 0, 2.0],
         "components": [comp("BoxCollider", size=[8, 2, 2.2], center=[0, 1, -0.5], isTrigger=True)],
         # White on a dark border: the line reads on the palest and on the darkest ground.
         "children": [mesh_obj("StartLineBorder", "primitive:cube", "@materials/start_border.json", pos=(0, 0.015, 0),
                               scale=(6.4, 0.03, 0.9)),
                      mesh_obj("StartLine", "primitive:cube", "@materials/start.json", pos=(0, 0.03, 0),
                               scale=(6, 0.04, 0.5))]},
        spot_up, build_up, spot_h, build_h,
        {"name": "NavGround", "layer": GROUND_LAYER, "position": [0, -0.5, 37.5],
         "components": [comp("BoxCollider", size=[17, 1, 79])]},
        {"template": "@templates/water.json", "position": [0, -0.55, 38], "scale": [1.6, 1, 1.7],
         "fields": {"WaterPropertyBlockSetter.waveHeight": 0.1}},
        canvas_obj(),
    ] + impacts
    return {"format": "oreisles-scene/1", "name": "Game",
            "settings": {
                "lighting": {"direction": [SUN_PITCH, -30, 0], "color": hex_rgba(scene_light),
                             "ambient": hex_rgba(scene_ambient)},
                "fog": {"enabled": True, "color": "#BFE6FF", "density": 0.004},
                "navigation": {"bake": True, "agentRadius": 0.45, "agentHeight": 1.6, "layers": [GROUND_LAYER]}},
            "objects": objects}


def boot_scene():
    # The SDK launcher stands here so that it is created once, at app start, and is kept
    # across every later scene load.
    return {"format": "oreisles-scene/1", "name": "Boot",
            "objects": [{"name": "GamePrefs", "components": [comp("GamePrefs")]},
                        {"name": "PellwickLauncher",
                         "components": [comp("PellwickLauncher", m_consoleTemplate="@templates/debugConsole.json")]},
                        {"name": "Boot", "components": [comp("BootLoader", sceneIndex=1)]}]}


def consent_button(name, label, sprite, op, x):
    return {"name": name, "rect": {"position": [x, -300], "size": [360, 140]},
            "components": [comp("Image", sprite=sprite),
                           comp("Button", onClick=[{"target": "#screen/GDPR_screen_handler", "op": op}])],
            "children": [text(name + "Label", label, 44, (0, 0), (340, 120))]}


def consent_screen():
    # Drawn over everything; the dim layer takes every press that misses the sheet, so the
    # game behind cannot be played until the user has answered.
    body = ("Ore Isles would like to send anonymous play statistics (levels played, a random "
            "id, crash reports) to help us make the game better. Nothing is sent unless you allow it; "
            "you can play either way.")
    sheet = {"name": "Sheet", "rect": {"size": [940, 1000]},
             "components": [comp("Image", sprite="sprite:RoundedRect", color="#243B55F8")],
             "children": [text("Title", "YOUR PRIVACY", 64, (0, 390), (860, 100)),
                          {"name": "Body", "rect": {"position": [0, 120], "size": [820, 380]},
                           "components": [comp("Text", text=body, fontSize=40, color="#FFFFFF",
                                               alignment="UpperCenter", fontStyle="Normal", wordWrap=True)]},
                          text("PrivacyPolicy", "Privacy policy: docs/privacy.md, shipped with the game", 30,
                               (0, -120), (860, 60), color="#BFD7FF", style="Italic"),
                          consent_button("AcceptButton", "ACCEPT", "sprite:ButtonGreen", "Accept", 200),
                          consent_button("DeclineButton", "DECLINE", "sprite:ButtonGrey", "Decline", -200)]}
    return {"format": "oreisles-template/1", "id": "screen", "name": "GDPR_Screen",
            "components": [comp("Canvas", referenceResolution=[1080, 1920], screenMatchMode="Expand", sortOrder=100),
                           comp("GDPR_screen_handler")],
            "children": [{"name": "Dim", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                          "components": [comp("Image", color="#000000B0")]},
                         sheet]}


def debug_console():
    return {"format": "oreisles-template/1", "name": "DebugConsole", "components": [comp("DebugConsole")]}


def materials(written):
    m = {
        "ground.json": material("Standard", LEVELS[0][0]),
        "hill.json": material("Standard", LEVELS[0][1]),
        "trunk.json": material("Standard", "#7A5230"),
        "delivery.json": material("Standard", "#FFF4D6"),
        "crate.json": material("Standard", "#A8743A"),
        "energy.json": material("Unlit", "#3AB8FF"),
        "health.json": material("Unlit", "#FF5A6A"),
        "zone_resources.json": material("Standard", "#6BE05A"),
        "zone_laser.json": material("Standard", "#FF4FA0"),
        "spot.json": material("Transparent", "#FFFFFF88"),
        "station.json": material("Standard", "#E8E2D4"),
        "jump.json": material("Standard", "#FFD54A"),
        "wood.json": material("Standard", "#9C6B3C"),
        "hull.json": material("Standard", "#E8F0F8"),
        "sail.json": material("Standard", "#FFFFFF"),
        "buoy.json": material("Unlit", "#FF5A3A"),
        "start.json": material("Unlit", "#FFFFFF"),
        "start_border.json": material("Unlit", "#1B2A41"),
        "coin.json": material("Standard", "#FFD23A"),
        "paper.json": material("Standard", "#FAFAF5"),
        "printer.json": material("Standard", "#5A6A7A"),
        "guard.json": material("Standard", "#5A4A8A"),
        "visor.json": material("Unlit", "#FF3A3A"),
        "crab.json": material("Standard", "#E8503A"),
        "crab_hole.json": material("Unlit", "#2A1E16"),
        "crab_mound.json": material("Standard", "#8A6A4A"),
    }
    for name, data in m.items():
        write("materials/" + name, data, written)
    for level, row in enumerate(LEVELS, 1):
        write("materials/ore%d.json" % level, material("Standard", row[2]), written)
        write("materials/rock%d.json" % level, material("Standard", mix(row[1], "#8A8A8A", 0.55)), written)
        write("materials/leaves%d.json" % level, material("Standard", mix(row[1], "#2E8B3A", 0.5)), written)
    for num, _, _, _, color in LASERS:
        write("materials/gun%d.json" % num, material("Standard", mix(color, "#303038", 0.6)), written)
        write("materials/laser_glow%d.json" % num, material("Unlit", color), written)
        write("materials/beam%d.json" % num, {
            "format": "oreisles-material/1", "shader": "LaserBeam", "color": color,
            "textures": {"_MainTex": "texture:beam", "_Noise": "texture:noise"},
            "properties": {"_Speed": 3 + num}}, written)


def generate():
    written = {}
    write("build.json", {"scenes": ["scenes/boot.json", "scenes/game.json"],
                         "layers": {str(DEPOSIT_LAYER): "Deposit", str(GROUND_LAYER): "Ground"}}, written)
    write("scenes/boot.json", boot_scene(), written)
    write("scenes/game.json", game_scene(), written)
    materials(written)
    for i in range(3):
        write("meshes/rock%d.json" % i, rock_mesh(i + 1), written)
    write("meshes/crystal.json", crystal_mesh(), written)
    write("meshes/ore_piece.json", dict(rock_mesh(7, lumps=0.4), name="OrePiece"), written)
    for level, row in enumerate(LEVELS, 1):
        write("meshes/island%d.json" % level, island_mesh(level), written)
        write("templates/level%d.json" % level, level_template(level, row), written)
        write("templates/piece%d.json" % level, piece_template(level, row), written)
        write("templates/deposit%d.json" % level, deposit_template(level, row), written)
        write("templates/break%d.json" % level, break_template(level, row), written)
    write("templates/dollar.json", dollar_template(), written)
    write("templates/coinFly.json", coin_icon_template(), written)
    write("templates/coinBurst.json", effect("CoinBurst", "#FFD23A", 14, speed=4, size=0.3), written)
    write("templates/dollarEffect.json", effect("DollarEffect", "#FFD23A", 10, speed=2.5, size=0.35), written)
    write("templates/energyEffect.json", effect("EnergyEffect", "#3AB8FF", 24, speed=3, size=0.3), written)
    write("templates/upgradeEffect.json", effect("UpgradeEffect", "#6BE05A", 30, speed=4, size=0.35), written)
    write("templates/crab.json", crab_template(), written)
    write("templates/crabBurst.json", effect("CrabBurst", "#E8503A", 16, speed=3, size=0.3), written)
    write("templates/paper.json", paper_template(), written)
    write("templates/panelResources.json", resources_panel(), written)
    write("templates/panelGun.json", gun_panel(), written)
    write("templates/gdprScreen.json", consent_screen(), written)
    write("templates/debugConsole.json", debug_console(), written)
    return written


def main():
    global ROOT
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="a new folder for the draft content")
    args = ap.parse_args()
    ROOT = os.path.abspath(args.out)
    written = generate()
    taken = sorted(p for p in written if os.path.lexists(p))
    if taken:
        print("gen_levels.py: %s already holds %d of the files (first: %s); nothing written" %
              (args.out, len(taken), os.path.relpath(taken[0], ROOT)), file=sys.stderr)
        return 1
    for path, text in sorted(written.items()):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "x") as f:
            f.write(text)
    print("wrote %d files under %s" % (len(written), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
