#!/usr/bin/env python3
"""Runs a reach binary on the hostile inputs of the hardening work and prints
one table row per input: exit code, wall time, peak memory, first output line.

    tests/fuzz/hostile_table.py build/bin/reach [--timeout 60]

The inputs are made in a temporary directory; the game's content/ must be
beside this script's repository (for the run cases)."""

import argparse
import base64
import json
import os
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def content_dir(root, name, scene_text, prefabs=None):
    d = os.path.join(root, name)
    os.makedirs(os.path.join(d, "scenes"))
    with open(os.path.join(d, "build.yaml"), "w") as f:
        f.write("scenes: [Hostile]\n")
    with open(os.path.join(d, "scenes", "Hostile.yaml"), "w") as f:
        f.write(scene_text)
    if prefabs:
        os.makedirs(os.path.join(d, "prefabs"))
        for pname, text in prefabs.items():
            with open(os.path.join(d, "prefabs", pname + ".yaml"), "w") as f:
                f.write(text)
    return d


def prefab_chain(root, name, n):
    prefabs = {}
    for i in range(n):
        if i + 1 < n:
            prefabs["p%d" % i] = "name: P%d\nchildren:\n  - prefab: p%d\n" % (i, i + 1)
        else:
            prefabs["p%d" % i] = "name: P%d\n" % i
    return content_dir(root, name, "objects:\n  - prefab: p0\n", prefabs)


def variant_chain(root, name, n):
    # Each prefab's root is the next one's instance: prefabs nest, objects don't.
    prefabs = {}
    for i in range(n):
        prefabs["p%d" % i] = "name: P%d\n" % i + ("prefab: p%d\n" % (i + 1) if i + 1 < n else "")
    return content_dir(root, name, "objects:\n  - prefab: p0\n", prefabs)


def recording(root, name, header, body=""):
    path = os.path.join(root, name + ".recording")
    with open(path, "w") as f:
        f.write("#! reach recording 1\n#! scene MC_maps\n" + header + body)
    return path


def model_dir(root, name, gltf):
    d = content_dir(root, name, "objects:\n  - name: A\n")
    os.makedirs(os.path.join(d, "assets", "models"))
    with open(os.path.join(d, "assets", "models", "m.gltf"), "w") as f:
        json.dump(gltf, f)
    with open(os.path.join(d, "assets", "models", "m.yaml"), "w") as f:
        f.write("type: Model\nfields: {file: models/m.gltf}\n")
    return d


def gltf(**changes):
    data = "data:application/octet-stream;base64," + base64.b64encode(bytes(84)).decode()
    g = {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
         "nodes": [{"name": "Root", "mesh": 0}],
         "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
         "buffers": [{"byteLength": 84, "uri": data}],
         "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 84, "byteStride": 16}],
         "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                        "min": [0, 0, 0], "max": [1, 1, 0]}]}
    for key, value in changes.items():
        if key == "view_buffer":
            g["bufferViews"][0]["buffer"] = value
        elif key == "count":
            g["accessors"][0]["count"] = value
        elif key == "depth":
            g["nodes"] = [{"children": [i + 1]} for i in range(value)] + [{"mesh": 0}]
    return g


def planted_store(root, binary):
    # The game's own store, then a trigger that empties it on every write.
    data = os.path.join(root, "planted")
    subprocess.run([binary, "run", "--content", os.path.join(REPO, "content"), "--data-dir", data,
                    "--scene", "MC_maps", "--frames", "1", "--set", "chapter=3"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    db = sqlite3.connect(os.path.join(data, "settings.sqlite3"))
    db.execute("CREATE TRIGGER t AFTER INSERT ON settings BEGIN DELETE FROM settings; END")
    db.commit()
    db.close()
    return data


def alias_bomb():
    lines = ["# " + "x" * (8 << 20), "a0: &a0 [x, x, x, x, x, x, x, x, x, x]"]
    for i in range(1, 10):
        lines.append("a%d: &a%d [%s]" % (i, i, ", ".join(["*a%d" % (i - 1)] * 10)))
    return "\n".join(lines) + "\n"


def cases(root, binary):
    game = os.path.join(REPO, "content")
    data = os.path.join(root, "data")
    run = ["run", "--content", game, "--data-dir", data, "--scene", "MC_maps"]
    yield ("chain of 20,000 prefabs: lint", ["lint", prefab_chain(root, "chain20k", 20000)])
    chain20k = os.path.join(root, "chain20k")
    yield ("chain of 20,000 prefabs: run",
           ["run", "--content", chain20k, "--data-dir", data, "--scene", "Hostile", "--frames", "1"])
    yield ("chain of 3,000 prefabs: lint", ["lint", prefab_chain(root, "chain3k", 3000)])
    key = "k" * 1100
    yield ("mapping key of 1,100 characters: lint",
           ["lint", content_dir(root, "longkey", "objects:\n  - name: A\n    %s: 1\n" % key)])
    yield ("alias bomb after an 8 MB comment: lint",
           ["lint", content_dir(root, "bomb", alias_bomb())])
    yield ("50 MB line, flow list of 17 M items: lint",
           ["lint", content_dir(root, "flow", "objects: [" + "a, " * (17 << 20) + "a]\n")])
    yield ("run --dt 1e6 --frames 3", run + ["--dt", "1e6", "--frames", "3"])
    yield ("run --dt 1e39 --frames 3", run + ["--dt", "1e39", "--frames", "3"])
    yield ("run --input /dev/zero", run + ["--input", "/dev/zero"])
    yield ("run --seconds 1e300", run + ["--seconds", "1e300"])
    yield ("run --dt 1e-30 --seconds 1", run + ["--dt", "1e-30", "--seconds", "1"])
    yield ("run --input DIR", run + ["--input", root])
    yield ('run --data-dir ""', ["run", "--content", game, "--data-dir", "", "--scene", "MC_maps",
                                 "--frames", "1"])
    yield ("run --set 'a<newline>b=1'", run + ["--frames", "1", "--set", "a\nb=1"])
    yield ("chain of 20,000 prefab variants: run",
           ["run", "--content", variant_chain(root, "variants", 20000), "--data-dir", data,
            "--scene", "Hostile", "--frames", "1"])
    yield ("chain of 20,000 prefab variants: lint", ["lint", os.path.join(root, "variants")])
    replay = ["run", "--content", game, "--data-dir", data, "--replay"]
    yield ("recording with #! dt 1e-30", replay + [recording(root, "dt", "#! dt 1e-30\n",
                                                              "5 key down G\n")])
    yield ("recording of 9e18 frames",
           replay + [recording(root, "frames", "#! end frames 9000000000000000000 log 0 0\n")])
    yield ("recording with 1 M bad header lines", replay + [recording(root, "flood", "#!x\n" * 10**6)])
    yield ("recording line with a NUL byte", replay + [recording(root, "nul", "#! bogus \0\n")])
    yield ("model: a view of a buffer that isn't there: lint",
           ["lint", model_dir(root, "model_buffer", gltf(view_buffer=7))])
    yield ("model: a count whose span wraps around: lint",
           ["lint", model_dir(root, "model_count", gltf(count=2**60 + 1))])
    yield ("model: 100,000 nested nodes: lint",
           ["lint", model_dir(root, "model_deep", gltf(depth=100000))])
    roots = "".join("  - {name: D%d, components: [{DoorAnimation: {DoorMesh: {ref: /Target}}}]}\n"
                     % i for i in range(40000))
    yield ("40,000 roots, each naming /Target: lint",
           ["lint", content_dir(root, "roots", "objects:\n  - name: Target\n" + roots)])
    yield ("store with a planted trigger: run --set",
           ["run", "--content", game, "--data-dir", planted_store(root, binary), "--scene",
            "MC_maps", "--frames", "1", "--set", "breakGlass=1", "--print-settings"])


def measure(binary, args, timeout, mem_mb):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (mem_mb << 20, mem_mb << 20))

    start = time.monotonic()
    cmd = ["/usr/bin/time", "-f", "%M", binary] + args
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=limit,
                         start_new_session=True)
    try:
        out, err = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)  # the group: time and reach under it
        p.communicate()
        return ("killed", "> %d s" % timeout, "?", "(no end within the timeout)")
    wall = time.monotonic() - start
    err = err.decode(errors="replace").splitlines()
    rss = err.pop() if err and err[-1].strip().isdigit() else "?"
    code = p.returncode
    if err and err[-1].startswith("Command terminated by signal"):
        code = "signal " + err.pop().split()[-1]
    if err and err[-1].startswith("Command exited with non-zero status"):
        err.pop()
    lines = err + out.decode(errors="replace").splitlines()
    first = next((l for l in lines if l.strip()), "")
    if len(first) > 100:
        first = first[:100] + "..."
    mb = "%.0f MB" % (int(rss) / 1024) if rss != "?" else "?"
    return (code, "%.2f s" % wall, mb, first)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("reach")
    parser.add_argument("--timeout", type=int, default=60)
    parser.add_argument("--mem-limit-mb", type=int, default=4096,
                        help="address-space limit of each run (the machine is shared)")
    parser.add_argument("--only", default="", help="run only cases whose name holds this")
    a = parser.parse_args()
    root = tempfile.mkdtemp(prefix="reach-hostile-")
    try:
        print("| input | exit | time | peak memory | first line |")
        print("|---|---|---|---|---|")
        for name, args in cases(root, os.path.abspath(a.reach)):
            if a.only and a.only not in name:
                continue
            code, wall, rss, first = measure(os.path.abspath(a.reach), args, a.timeout, a.mem_limit_mb)
            first = first.replace("|", "\\|").replace(root, "$TMP")
            print("| %s | %s | %s | %s | `%s` |" % (name, code, wall, rss, first), flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
