#!/usr/bin/env python3
"""Searches proposals for one slot of a level set until some meet every
level rule there (against the earlier levels, as the gate checks them)
and fit the slot's place in its group: a careful-walker share and a felt
difficulty (geometric mean of mean nodes and hidden decisions) inside the
bands given. Proposals come from levelgen.py's route walker; each kept
one is written to OUT_DIR with a comment saying how to make it again.

  search.py BUILD_DIR LEVELS_DIR set/NNN OUT_DIR "PARAMS" [--seed N] [--tries N]
            [--want N] [--walker LO HI] [--felt LO HI] [--through-start]

PARAMS as in plan.txt (length=.. box=WxH doubles=.. ...). Walker in
per cent. The slot's own file is left alone; fit.py puts a proposal in.
"""
import argparse
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen as L  # noqa: E402

FIGURES = re.compile(r"decisions (\d+), hidden (\d+), walker ([\d.]+) %, ahead [\d.]+ %, spare (\d+) of (\d+) s, "
                     r"overlap ([\d.]+), typed ([\d.]+), mirror (\d+) %")


def propose_through_start(rng, p):
    """Two loops that meet only at the start, one on either side of its
    column: every route crosses the solid start between them."""
    bw, bh = p.box
    x0 = 1 + (L.W - bw) // 2
    y0 = 1 + (L.H - bh) // 2
    sx, sy = x0 + bw // 2, rng.randrange(y0 + 1, y0 + bh - 1)
    start = (sx, sy)
    half = L.Params(**{**p.__dict__, "length": p.length // 2})
    grid = {}
    for side in (-1, 1):
        # Each loop also takes the start's column on one side of it, so it
        # can leave and come home by different cells; the cells where the
        # two would touch are left out.
        def mine(x, y):
            if x == sx:
                return (y - sy) * side > 0
            return (x - sx) * side > 0 and not (x == sx + side and (y - sy) * side < 0)
        region = {(x, y) for x in range(x0, x0 + bw) for y in range(y0, y0 + bh) if mine(x, y)}
        region.add(start)
        res = L.walk(rng, half, region, start)
        if not res:
            return None
        route, counts, tele = res
        grid.update(L.layout(route, counts, tele, start, rng, half))
    return grid


def gate_figures(build, levels, slot, text):
    set_name, number = slot.split("/")
    with open(os.path.join(levels, set_name, number + ".txt"), "w") as f:
        f.write(text)
    empty = os.path.join(levels, "empty.md")
    open(empty, "w").close()
    r = subprocess.run([os.path.join(build, "vorp-levelgate"), levels, empty, set_name, str(int(number)), "--all"],
                       capture_output=True, text=True)
    lines = r.stdout.splitlines()
    m = FIGURES.search(lines[0]) if lines else None
    breaks = [l for l in lines[1:] if l.startswith(("note", "FAIL"))]
    return m, breaks


def mean_nodes(build, text):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        r = subprocess.run([os.path.join(build, "vorp-measure"), path], capture_output=True, text=True)
    finally:
        os.unlink(path)
    m = re.search(r"nodes mean (\d+)", r.stdout)
    return int(m.group(1)) if m else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("levels")
    ap.add_argument("slot")
    ap.add_argument("out")
    ap.add_argument("params")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--tries", type=int, default=200)
    ap.add_argument("--want", type=int, default=3)
    ap.add_argument("--walker", type=float, nargs=2, default=(0, 90))
    ap.add_argument("--felt", type=float, nargs=2, default=(0, 1e9))
    ap.add_argument("--through-start", action="store_true",
                    help="two loops joined only at the start, so the route stands on it halfway")
    args = ap.parse_args()
    p = L.parse_params(args.params)
    os.makedirs(args.out, exist_ok=True)
    found = 0
    # Why proposals were turned down, to tell which setting to change.
    refused = {}
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "levels")
        shutil.copytree(args.levels, copy)
        for i in range(args.tries):
            if i and i % 250 == 0:
                print(f"{i} tries, {found} found; turned down: {refused}", file=sys.stderr, flush=True)
            rng = random.Random(args.seed * 100000 + i)
            grid = propose_through_start(rng, p) if args.through_start else L.propose(rng, p)
            if not grid:
                continue
            if p.mintiles and sum(1 for g in grid.values() if g in "oO") < p.mintiles:
                continue
            text = L.to_text(grid, "proposal")
            m, breaks = gate_figures(args.build, copy, args.slot, text)
            if not m or breaks:
                for b in breaks or ["unsolved"]:
                    key = b[b.rfind("["):]
                    refused[key] = refused.get(key, 0) + 1
                continue
            decisions, hidden, walker = int(m.group(1)), int(m.group(2)), float(m.group(3))
            if not args.walker[0] <= walker <= args.walker[1]:
                refused["walker band"] = refused.get("walker band", 0) + 1
                continue
            nodes = mean_nodes(args.build, text)
            if nodes is None:
                continue
            felt = math.sqrt(max(nodes, 1) * max(hidden, 1))
            if not args.felt[0] <= felt <= args.felt[1]:
                refused["felt band"] = refused.get("felt band", 0) + 1
                continue
            figures = (f"decisions {decisions}, hidden {hidden}, walker {walker} %, nodes {nodes}, "
                       f"felt {felt:.1f}, typed {m.group(7)}, mirror {m.group(8)} %")
            mode = " --through-start" if args.through_start else ""
            note = f"; proposed by search.py {args.params}{mode} --seed {args.seed}, try {i}"
            lines = text.splitlines()
            path = os.path.join(args.out, f"{args.seed}_{i}.txt")
            with open(path, "w") as f:
                f.write("\n".join(lines[:1] + [note] + lines[1:]) + "\n")
            print(path, figures, flush=True)
            found += 1
            if found >= args.want:
                break
    print(found, "found; turned down:", refused, file=sys.stderr)


if __name__ == "__main__":
    main()
