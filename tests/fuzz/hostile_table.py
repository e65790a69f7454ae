#!/usr/bin/env python3
"""Runs a reach binary on the hostile inputs of the hardening work and prints
one table row per input: exit code, wall time, peak memory, first output line.

    tests/fuzz/hostile_table.py build/bin/reach [--timeout 60]

The inputs are made in a temporary directory; the game's content/ must be
beside this script's repository (for the run cases)."""

import argparse
import os
import resource
import shutil
import signal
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


def alias_bomb():
    lines = ["# " + "x" * (8 << 20), "a0: &a0 [x, x, x, x, x, x, x, x, x, x]"]
    for i in range(1, 10):
        lines.append("a%d: &a%d [%s]" % (i, i, ", ".join(["*a%d" % (i - 1)] * 10)))
    return "\n".join(lines) + "\n"


def cases(root):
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
        for name, args in cases(root):
            if a.only and a.only not in name:
                continue
            code, wall, rss, first = measure(os.path.abspath(a.reach), args, a.timeout, a.mem_limit_mb)
            first = first.replace("|", "\\|").replace(root, "$TMP")
            print("| %s | %s | %s | %s | `%s` |" % (name, code, wall, rss, first), flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
