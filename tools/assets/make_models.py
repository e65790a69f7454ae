#!/usr/bin/env python3
"""Makes the game's low-poly models (content/assets/models/*.glb) and a Model
asset beside each (NAME.yaml), plus AnimationClip assets for the monster's
node animations.

Plain Python (json + struct); no Blender needed:  python3 tools/assets/make_models.py
Shapes are authored in the engine's axes (+x right, +y up, +z forward) and
written as glTF's (right-handed: x mirrored), which the engine's importer
mirrors back. Materials are named after the content materials
(materials/NAME) and use the same texture files, so a model and a box of the
same material look alike. Output is identical on every run.
"""

import json
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "assets", "models")

# name: (base colour (linear), texture or None, emissive (linear), metres per texture repeat)
MATERIALS = {
    "wood": ((1, 1, 1, 1), "wood", (0, 0, 0), 1.5),
    "metal": ((1, 1, 1, 1), "metal", (0, 0, 0), 1.5),
    "rust": ((1, 1, 1, 1), "rust", (0, 0, 0), 1.5),
    "fabric": ((1, 0.22, 0.17, 1), "fabric", (0, 0, 0), 1),
    "glass": ((0.52, 0.75, 0.82, 0.3), "glass", (0, 0, 0), 2),
    "elevator": ((1, 0.94, 0.8, 1), "elevator", (0, 0, 0), 2),
    "lamp": ((1, 0.8, 0.35, 1), None, (1, 0.7, 0.26), 1),
    "key_gold": ((1, 0.6, 0.07, 1), "metal", (0.014, 0.008, 0.0), 0.5),
    "hand_blue": ((0.008, 0.03, 0.5, 1), None, (0.0, 0.006, 0.05), 1),
    "hand_red": ((0.5, 0.01, 0.008, 1), None, (0.05, 0.002, 0.0), 1),
    "monster": ((0.34, 0.27, 0.25, 1), "monster", (0, 0, 0), 1),
    "monster_eye": ((1, 0.9, 0.5, 1), None, (1.5, 1.0, 0.3), 1),
    "concrete": ((1, 1, 1, 1), "concrete", (0, 0, 0), 3),
}


def q_axis(axis, degrees):
    """A quaternion (x, y, z, w) turning `degrees` about an engine axis."""
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def rotate(q, v):
    x, y, z, w = q
    qv = q_mul(q_mul(q, (v[0], v[1], v[2], 0)), (-x, -y, -z, w))
    return qv[:3]


class Mesh:
    """Triangles grouped by material, in a node's space."""

    def __init__(self):
        self.parts = {}  # material -> (positions, normals, uvs, indices)

    def _part(self, material):
        return self.parts.setdefault(material, ([], [], [], []))

    def quad(self, material, corners, normal, uv_scale):
        pos, nor, uv, idx = self._part(material)
        base = len(pos)
        # Texture coordinates in metres along the face's two edges.
        e1 = [corners[1][i] - corners[0][i] for i in range(3)]
        e2 = [corners[3][i] - corners[0][i] for i in range(3)]
        l1 = math.sqrt(sum(c * c for c in e1)) / uv_scale
        l2 = math.sqrt(sum(c * c for c in e2)) / uv_scale
        for p, t in zip(corners, [(0, 0), (l1, 0), (l1, l2), (0, l2)]):
            pos.append(p)
            nor.append(normal)
            uv.append(t)
        idx.extend([base, base + 1, base + 2, base, base + 2, base + 3])

    def box(self, material, centre, size, q=(0, 0, 0, 1)):
        s = MATERIALS[material][3]
        hx, hy, hz = (v / 2 for v in size)

        def p(x, y, z):
            r = rotate(q, (x, y, z))
            return tuple(centre[i] + r[i] for i in range(3))

        faces = [
            ((0, 0, 1), [(-hx, -hy, hz), (hx, -hy, hz), (hx, hy, hz), (-hx, hy, hz)]),
            ((0, 0, -1), [(hx, -hy, -hz), (-hx, -hy, -hz), (-hx, hy, -hz), (hx, hy, -hz)]),
            ((1, 0, 0), [(hx, -hy, hz), (hx, -hy, -hz), (hx, hy, -hz), (hx, hy, hz)]),
            ((-1, 0, 0), [(-hx, -hy, -hz), (-hx, -hy, hz), (-hx, hy, hz), (-hx, hy, -hz)]),
            ((0, 1, 0), [(-hx, hy, hz), (hx, hy, hz), (hx, hy, -hz), (-hx, hy, -hz)]),
            ((0, -1, 0), [(-hx, -hy, -hz), (hx, -hy, -hz), (hx, -hy, hz), (-hx, -hy, hz)]),
        ]
        for n, cs in faces:
            self.quad(material, [p(*c) for c in cs], rotate(q, n), s)

    def cylinder(self, material, centre, radius, height, segments=12, q=(0, 0, 0, 1), caps=True,
                 top_radius=None):
        """Along the node's y axis (turned by q), centred on `centre`."""
        pos, nor, uv, idx = self._part(material)
        s = MATERIALS[material][3]
        top_radius = radius if top_radius is None else top_radius
        h = height / 2

        def p(v):
            r = rotate(q, v)
            return tuple(centre[i] + r[i] for i in range(3))

        base = len(pos)
        slope = (radius - top_radius) / height
        for i in range(segments + 1):
            a = 2 * math.pi * i / segments
            c, sn = math.cos(a), math.sin(a)
            n = rotate(q, (c, slope, sn))
            ln = math.sqrt(sum(v * v for v in n))
            n = tuple(v / ln for v in n)
            for y, r in ((-h, radius), (h, top_radius)):
                pos.append(p((r * c, y, r * sn)))
                nor.append(n)
                uv.append((a * radius / s, (y + h) / s))
        for i in range(segments):
            a, b = base + 2 * i, base + 2 * i + 2
            idx.extend([a, b, a + 1, a + 1, b, b + 1])
        if caps:
            for y, r, ny in ((-h, radius, -1), (h, top_radius, 1)):
                centre_i = len(pos)
                pos.append(p((0, y, 0)))
                nor.append(rotate(q, (0, ny, 0)))
                uv.append((0, 0))
                for i in range(segments + 1):
                    a = 2 * math.pi * i / segments
                    pos.append(p((r * math.cos(a), y, r * math.sin(a))))
                    nor.append(rotate(q, (0, ny, 0)))
                    uv.append((r * math.cos(a) / s, r * math.sin(a) / s))
                for i in range(segments):
                    idx.extend([centre_i, centre_i + 1 + i, centre_i + 2 + i])

    def sphere(self, material, centre, radius, rings=8, segments=12, squash=(1, 1, 1)):
        pos, nor, uv, idx = self._part(material)
        base = len(pos)
        for r in range(rings + 1):
            t = math.pi * r / rings
            for sgm in range(segments + 1):
                a = 2 * math.pi * sgm / segments
                n = (math.sin(t) * math.cos(a), -math.cos(t), math.sin(t) * math.sin(a))
                pos.append(tuple(centre[i] + radius * squash[i] * n[i] for i in range(3)))
                nor.append(n)
                uv.append((sgm / segments, r / rings))
        row = segments + 1
        for r in range(rings):
            for sgm in range(segments):
                i = base + r * row + sgm
                idx.extend([i, i + row, i + 1, i + 1, i + row, i + row + 1])


class Node:
    def __init__(self, name, mesh=None, translation=(0, 0, 0), rotation=(0, 0, 0, 1),
                 children=()):
        self.name = name
        self.mesh = mesh
        self.translation = translation
        self.rotation = rotation
        self.children = list(children)


def mirror_v(v):
    return (-v[0], v[1], v[2])


def mirror_q(q):
    # Mirroring x keeps rotations about x and flips those about y and z.
    return (q[0], -q[1], -q[2], q[3])


class GlbWriter:
    def __init__(self):
        self.bin = bytearray()
        self.gltf = {"asset": {"version": "2.0", "generator": "reach make_models.py"},
                     "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [],
                     "materials": [], "accessors": [], "bufferViews": [], "buffers": [],
                     "textures": [], "images": [], "samplers": [{"wrapS": 10497, "wrapT": 10497}]}
        self.material_index = {}
        self.image_index = {}

    def view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target:
            view["target"] = target
        self.bin.extend(data)
        self.gltf["bufferViews"].append(view)
        return len(self.gltf["bufferViews"]) - 1

    def accessor(self, values, kind, comp=5126, target=34962, minmax=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[kind]
        fmt = {5126: "f", 5125: "I", 5123: "H"}[comp]
        flat = [x for v in values for x in (v if width > 1 else (v,))]
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        acc = {"bufferView": self.view(data, target), "componentType": comp,
               "count": len(values), "type": kind}
        if minmax:
            rows = [v if width > 1 else (v,) for v in values]
            acc["min"] = [min(r[i] for r in rows) for i in range(width)]
            acc["max"] = [max(r[i] for r in rows) for i in range(width)]
        self.gltf["accessors"].append(acc)
        return len(self.gltf["accessors"]) - 1

    def material(self, name):
        if name in self.material_index:
            return self.material_index[name]
        colour, texture, emissive, _ = MATERIALS[name]
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(colour),
                                                    "metallicFactor": 0, "roughnessFactor": 0.8}}
        if any(emissive):
            m["emissiveFactor"] = [min(1, e) for e in emissive]
            if max(emissive) > 1:  # KHR_materials_emissive_strength
                m.setdefault("extensions", {})["KHR_materials_emissive_strength"] = {
                    "emissiveStrength": max(emissive)}
                m["emissiveFactor"] = [e / max(emissive) for e in emissive]
                self.gltf.setdefault("extensionsUsed", [])
                if "KHR_materials_emissive_strength" not in self.gltf["extensionsUsed"]:
                    self.gltf["extensionsUsed"].append("KHR_materials_emissive_strength")
        if colour[3] < 1:
            m["alphaMode"] = "BLEND"
        if texture:
            if texture not in self.image_index:
                self.gltf["images"].append({"uri": "../textures/%s.png" % texture})
                self.gltf["textures"].append({"source": len(self.gltf["images"]) - 1, "sampler": 0})
                self.image_index[texture] = len(self.gltf["textures"]) - 1
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": self.image_index[texture]}
        self.gltf["materials"].append(m)
        self.material_index[name] = len(self.gltf["materials"]) - 1
        return self.material_index[name]

    def mesh(self, mesh, name):
        prims = []
        for material in sorted(mesh.parts):
            pos, nor, uv, idx = mesh.parts[material]
            prims.append({
                "attributes": {
                    "POSITION": self.accessor([mirror_v(p) for p in pos], "VEC3", minmax=True),
                    "NORMAL": self.accessor([mirror_v(n) for n in nor], "VEC3"),
                    "TEXCOORD_0": self.accessor(uv, "VEC2"),
                },
                # Mirroring turns the winding; swap two corners to keep it.
                "indices": self.accessor(
                    [i for t in range(0, len(idx), 3) for i in (idx[t], idx[t + 2], idx[t + 1])],
                    "SCALAR", comp=5125 if len(pos) > 65535 else 5123, target=34963),
                "material": self.material(material),
            })
        self.gltf["meshes"].append({"name": name, "primitives": prims})
        return len(self.gltf["meshes"]) - 1

    def node(self, node):
        n = {"name": node.name}
        if node.mesh:
            n["mesh"] = self.mesh(node.mesh, node.name)
        if any(node.translation):
            n["translation"] = list(mirror_v(node.translation))
        if node.rotation != (0, 0, 0, 1):
            n["rotation"] = list(mirror_q(node.rotation))
        self.gltf["nodes"].append(n)
        index = len(self.gltf["nodes"]) - 1
        kids = [self.node(c) for c in node.children]
        if kids:
            self.gltf["nodes"][index]["children"] = kids
        return index

    def animation(self, name, channels, nodes_by_name):
        """channels: [(node name, "rotation"|"translation", [(time, value)])]"""
        anim = {"name": name, "samplers": [], "channels": []}
        for node_name, path, keys in channels:
            times = [k[0] for k in keys]
            if path == "rotation":
                values = [mirror_q(k[1]) for k in keys]
                kind = "VEC4"
            else:
                values = [mirror_v(k[1]) for k in keys]
                kind = "VEC3"
            inp = self.accessor(times, "SCALAR", target=None, minmax=True)
            out = self.accessor(values, kind, target=None)
            anim["samplers"].append({"input": inp, "output": out, "interpolation": "LINEAR"})
            anim["channels"].append({"sampler": len(anim["samplers"]) - 1,
                                     "target": {"node": nodes_by_name[node_name], "path": path}})
        self.gltf.setdefault("animations", []).append(anim)

    def write(self, roots, path, animations=()):
        for r in roots:
            self.gltf["scenes"][0]["nodes"].append(self.node(r))
        names = {n["name"]: i for i, n in enumerate(self.gltf["nodes"])}
        for name, channels in animations:
            self.animation(name, channels, names)
        for key in ("textures", "images"):
            if not self.gltf[key]:
                del self.gltf[key]
        while len(self.bin) % 4:
            self.bin.append(0)
        self.gltf["buffers"].append({"byteLength": len(self.bin)})
        js = json.dumps(self.gltf, separators=(",", ":"), sort_keys=True).encode()
        js += b" " * ((4 - len(js) % 4) % 4)
        total = 12 + 8 + len(js) + 8 + len(self.bin)
        with open(path, "wb") as f:
            f.write(struct.pack("<III", 0x46546C67, 2, total))
            f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
            f.write(struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin))


# ---------------------------------------------------------------- props ----

def door():
    """A 2 m x 3 m panel standing on y = 0, centred on x = 0, with a handle
    on its front (-z) face. The panel's node is "Leaf", as in the level's
    hinged doors, so the opening clips below play on them."""
    m = Mesh()
    m.box("wood", (0, 1.5, 0), (2, 3, 0.1))
    for y in (0.6, 1.5, 2.4):  # battens
        m.box("wood", (0, y, -0.06), (1.8, 0.14, 0.03))
    h = Mesh()
    h.box("metal", (0, 0, -0.02), (0.1, 0.22, 0.04))
    h.cylinder("metal", (0, 0, -0.1), 0.025, 0.16, q=q_axis((1, 0, 0), 90))
    h.box("metal", (0.08, 0, -0.17), (0.2, 0.035, 0.035))
    return [Node("Leaf", m, children=[Node("Handle", h, translation=(0.75, 1.2, -0.05))])]


def door_clips():
    ry = lambda d: q_axis((0, 1, 0), d)
    # The market door's leaf swings 90 degrees into the hall about its hinge
    # (the leaf's origin at the west jamb), fast at first, settling at the end.
    market = [
        ("Leaf", "translation", [(0, (-1.45, 0, 0)), (1.2, (-1.45, 0, 0))]),
        ("Leaf", "rotation", [(0, ry(0)), (0.35, ry(-55)), (0.8, ry(-84)), (1.2, ry(-90))]),
    ]
    # The manager's office door: a catch, then the swing into the office.
    office = [("Leaf", "rotation", [(0, ry(0)), (0.3, ry(-8)), (1.4, ry(-100))])]
    return [("market_open", market), ("office_open", office)]


def key():
    """A key 0.3 m long hanging from a ring at the origin."""
    m = Mesh()
    m.cylinder("key_gold", (0, -0.04, 0), 0.045, 0.015, segments=14, q=q_axis((1, 0, 0), 90))
    m.box("key_gold", (0, -0.17, 0), (0.025, 0.2, 0.012))
    m.box("key_gold", (0.025, -0.24, 0), (0.04, 0.025, 0.012))
    m.box("key_gold", (0.02, -0.2, 0), (0.03, 0.02, 0.012))
    return [Node("Key", m)]


def pole():
    """A rusty pole 3 m high on y = 0, with a collar at chest height."""
    m = Mesh()
    m.cylinder("rust", (0, 1.5, 0), 0.07, 3, segments=12)
    m.cylinder("metal", (0, 1.3, 0), 0.1, 0.12, segments=12)
    m.cylinder("rust", (0, 0.03, 0), 0.2, 0.06, segments=12)
    return [Node("Pole", m)]


def post():
    """A square concrete post 2.2 m high, 0.3 m wide."""
    m = Mesh()
    m.box("concrete", (0, 1.1, 0), (0.3, 2.2, 0.3))
    m.box("concrete", (0, 2.25, 0), (0.4, 0.1, 0.4))
    m.box("metal", (0, 1.3, 0), (0.34, 0.06, 0.34))
    return [Node("Post", m)]


def crate():
    """A 1 m crate centred on the origin (as a unit box is): planks and a frame."""
    m = Mesh()
    m.box("wood", (0, 0, 0), (0.92, 0.92, 0.92))
    for x in (-0.46, 0.46):
        for z in (-0.46, 0.46):
            m.box("wood", (x, 0, z), (0.08, 1, 0.08))
    for y in (-0.46, 0.46):
        for z in (-0.46, 0.46):
            m.box("wood", (0, y, z), (1, 0.08, 0.08))
        for x in (-0.46, 0.46):
            m.box("wood", (x, y, 0), (0.08, 0.08, 1))
    for z in (-0.47, 0.47):  # a diagonal brace on the front and back
        m.box("wood", (0, 0, z), (1.2, 0.08, 0.04), q=q_axis((0, 0, 1), 42))
    return [Node("Crate", m)]


def stall():
    """A market stall 2.4 m wide: a counter, four posts and a cloth roof."""
    m = Mesh()
    m.box("wood", (0, 0.9, 0), (2.4, 0.08, 1.0))
    m.box("wood", (0, 0.45, -0.45), (2.4, 0.9, 0.05))
    for x in (-1.15, 1.15):
        for z in (-0.45, 0.45):
            m.cylinder("wood", (x, 1.2, z), 0.04, 2.4, segments=8)
    m.box("fabric", (0, 2.45, 0.1), (2.6, 0.04, 1.4), q=q_axis((1, 0, 0), -10))
    m.box("fabric", (0, 2.3, -0.62), (2.6, 0.3, 0.02))
    for i in range(5):  # a few boxes on the counter
        m.box("wood", (-0.9 + i * 0.45, 1.04, 0.05), (0.3, 0.2, 0.3))
    return [Node("Stall", m)]


def shelf():
    """A metal shelf 1.2 m wide, 2 m high, four boards."""
    m = Mesh()
    for x in (-0.58, 0.58):
        for z in (-0.18, 0.18):
            m.box("metal", (x, 1, z), (0.04, 2, 0.04))
    for y in (0.1, 0.7, 1.3, 1.9):
        m.box("metal", (0, y, 0), (1.2, 0.03, 0.4))
    m.box("wood", (-0.3, 0.86, 0), (0.3, 0.3, 0.3))
    m.box("rust", (0.3, 1.4, 0), (0.2, 0.16, 0.3))
    return [Node("Shelf", m)]


def glass_pane():
    """A 2 m x 2 m pane in a thin frame, standing on y = 0."""
    frame = Mesh()
    frame.box("metal", (0, 0.03, 0), (2.1, 0.06, 0.1))
    frame.box("metal", (0, 1.97, 0), (2.1, 0.06, 0.1))
    frame.box("metal", (-1.02, 1, 0), (0.06, 2, 0.1))
    frame.box("metal", (1.02, 1, 0), (0.06, 2, 0.1))
    pane = Mesh()
    pane.box("glass", (0, 1, 0), (1.98, 1.88, 0.02))
    return [Node("Frame", frame, children=[Node("Pane", pane)])]


def elevator_cabin():
    """A 4 m x 4 m cabin, 3 m high, open towards -z, on y = 0."""
    m = Mesh()
    m.box("elevator", (0, -0.05, 0), (4, 0.1, 4))
    m.box("elevator", (0, 3.05, 0), (4, 0.1, 4))
    m.box("elevator", (0, 1.5, 2), (4, 3, 0.08))
    m.box("elevator", (-2, 1.5, 0), (0.08, 3, 4))
    m.box("elevator", (2, 1.5, 0), (0.08, 3, 4))
    m.box("metal", (1.9, 1.2, 1.2), (0.05, 0.5, 0.25))  # the button panel
    m.box("metal", (0, 1.0, 1.94), (3.6, 0.05, 0.05))    # hand rail
    lamp = Mesh()
    lamp.box("lamp", (0, 2.98, 0), (1.2, 0.04, 0.3))
    return [Node("Cabin", m, children=[Node("CabinLight", lamp)])]


def lamp():
    """A ceiling lamp hanging from the origin: cord and a glowing shade."""
    m = Mesh()
    m.cylinder("metal", (0, -0.2, 0), 0.01, 0.4, segments=6)
    m.cylinder("metal", (0, -0.48, 0), 0.3, 0.16, segments=16, caps=False, top_radius=0.08)
    bulb = Mesh()
    bulb.sphere("lamp", (0, -0.52, 0), 0.07, rings=6, segments=10)
    return [Node("Lamp", m, children=[Node("Bulb", bulb)])]


def hand(material):
    """An open hand held up, fingers spread, palm forward (+z): seen from
    behind, as the player sees a fired hand, it reads as a hand. The wrist
    is at the origin."""
    m = Mesh()
    m.box(material, (0, 0.07, 0), (0.11, 0.11, 0.035))          # palm
    fingers = ((-0.04, 0.075, -8), (-0.013, 0.09, -3), (0.014, 0.085, 3), (0.04, 0.065, 9))
    for x, length, lean in fingers:
        q = q_axis((0, 0, 1), -lean)
        tip = rotate(q, (0, length / 2, 0))
        m.box(material, (x + tip[0], 0.125 + tip[1], 0.004), (0.022, length, 0.024), q=q)
    q = q_axis((0, 0, 1), 50)                                    # thumb, out to the side
    m.box(material, (-0.075, 0.06, 0.006), (0.024, 0.07, 0.026), q=q)
    m.cylinder(material, (0, -0.02, 0), 0.035, 0.06, segments=10)  # wrist
    return [Node("Hand", m)]


# The monster: a hunched, long-armed figure about 2.3 m tall. Each limb is a
# node so the clips below can swing it.
def monster():
    body = Mesh()
    body.box("monster", (0, 0.35, 0), (0.55, 0.7, 0.35), q=q_axis((1, 0, 0), 18))
    body.box("monster", (0, 0.0, 0), (0.45, 0.25, 0.3))
    head = Mesh()
    head.sphere("monster", (0, 0.14, 0.06), 0.17, squash=(0.9, 1.2, 1))
    head.box("monster", (0, 0.02, 0.17), (0.16, 0.06, 0.1))  # jaw
    head.sphere("monster_eye", (-0.06, 0.18, 0.2), 0.025, rings=4, segments=6)
    head.sphere("monster_eye", (0.06, 0.18, 0.2), 0.025, rings=4, segments=6)

    def limb(length, width):
        m = Mesh()
        m.box("monster", (0, -length / 2, 0), (width, length, width))
        return m

    arm = limb(1.0, 0.1)
    arm.box("monster", (0, -1.05, 0.04), (0.12, 0.12, 0.18))  # the hand
    leg = limb(0.9, 0.14)
    leg.box("monster", (0, -0.92, 0.06), (0.16, 0.06, 0.26))
    return [Node("Body", body, translation=(0, 1.0, 0), children=[
        Node("Head", head, translation=(0, 0.78, 0.22)),
        Node("ArmL", arm, translation=(-0.34, 0.62, 0.12)),
        Node("ArmR", arm, translation=(0.34, 0.62, 0.12)),
        Node("LegL", leg, translation=(-0.15, -0.05, 0)),
        Node("LegR", leg, translation=(0.15, -0.05, 0)),
    ])]


def monster_clips():
    x = (1, 0, 0)
    z = (0, 0, 1)
    rx = lambda d: q_axis(x, d)
    idle = [
        ("Head", "rotation", [(0, rx(5)), (1, rx(12)), (2, rx(5))]),
        ("Body", "translation", [(0, (0, 1.0, 0)), (1, (0, 0.97, 0)), (2, (0, 1.0, 0))]),
        ("ArmL", "rotation", [(0, q_axis(z, -4)), (1, q_axis(z, -8)), (2, q_axis(z, -4))]),
        ("ArmR", "rotation", [(0, q_axis(z, 4)), (1, q_axis(z, 8)), (2, q_axis(z, 4))]),
    ]
    walk = [
        ("LegL", "rotation", [(0, rx(-25)), (0.5, rx(25)), (1, rx(-25))]),
        ("LegR", "rotation", [(0, rx(25)), (0.5, rx(-25)), (1, rx(25))]),
        ("ArmL", "rotation", [(0, rx(30)), (0.5, rx(-20)), (1, rx(30))]),
        ("ArmR", "rotation", [(0, rx(-20)), (0.5, rx(30)), (1, rx(-20))]),
        ("Body", "translation", [(0, (0, 1.0, 0)), (0.25, (0, 1.05, 0)), (0.5, (0, 1.0, 0)),
                                 (0.75, (0, 1.05, 0)), (1, (0, 1.0, 0))]),
    ]
    death = [
        ("Body", "rotation", [(0, rx(0)), (0.6, rx(-30)), (1.4, rx(-85))]),
        ("Body", "translation", [(0, (0, 1.0, 0)), (0.6, (0, 0.8, -0.2)), (1.4, (0, 0.25, -0.9))]),
        ("Head", "rotation", [(0, rx(5)), (1.4, rx(-40))]),
        ("ArmL", "rotation", [(0, rx(0)), (1.0, rx(-120))]),
        ("ArmR", "rotation", [(0, rx(0)), (1.2, rx(-100))]),
        ("LegL", "rotation", [(0, rx(0)), (1.4, rx(60))]),
        ("LegR", "rotation", [(0, rx(0)), (1.4, rx(50))]),
    ]
    return [("idle", idle), ("walk", walk), ("death", death)]


MODELS = {
    "door": (door, door_clips()),
    "key": (key, ()),
    "pole": (pole, ()),
    "post": (post, ()),
    "crate": (crate, ()),
    "stall": (stall, ()),
    "shelf": (shelf, ()),
    "glass_pane": (glass_pane, ()),
    "elevator_cabin": (elevator_cabin, ()),
    "lamp": (lamp, ()),
    "hand_blue": (lambda: hand("hand_blue"), ()),
    "hand_red": (lambda: hand("hand_red"), ()),
    "monster": (monster, monster_clips()),
}
# Clips loop unless named here.
ONCE = {"death", "market_open", "office_open"}


def main(out, names):
    os.makedirs(out, exist_ok=True)
    for name in names or sorted(MODELS):
        build, clips = MODELS[name]
        GlbWriter().write(build(), os.path.join(out, name + ".glb"), clips)
        with open(os.path.join(out, name + ".yaml"), "w") as f:
            f.write("type: Model\nfields: {file: models/%s.glb}\n" % name)
        print("models/" + name)
        for clip, _ in clips:
            with open(os.path.join(out, "%s_%s.yaml" % (name, clip)), "w") as f:
                f.write("# The \"%s\" animation of models/%s.glb, read when the clip loads.\n"
                        "type: AnimationClip\nfields: {model: models/%s.glb, animation: %s, "
                        "looping: %s}\n" % (clip, name, name, clip,
                                            "false" if clip in ONCE else "true"))


if __name__ == "__main__":
    args = sys.argv[1:]
    out = OUT
    if args[:1] == ["--out"]:
        out, args = args[1], args[2:]
    main(out, args)
