#!/usr/bin/env python3
"""Proposes levels for the designer: a route is walked first, and the
tiles are laid where it goes, so every proposal has a way through. A cell
the route crosses once becomes a single tile, twice a double, more often
solid ground; rails, arrows and teleports are put where the route already
moves the way they force. vorp-solve then measures each proposal, and the
proposal whose search effort fits the slot is kept.

  levelgen.py SOLVER OUT.txt --seed N [--length L] [--features ...] ...
  levelgen.py SOLVER --plan PLAN.txt --out assets/levels [--only normal/017]

The plan lists one slot per line:
  set/NNN  name words | key=value ...
keys: length, box (WxH), doubles (0..1), solids (0..1), compact (0..1),
rails (0..1), railkind (v, h or both), arrows (0..1), teleport (0/1), mirror (h, v or none),
target (search nodes wanted), tries (seeds to look at), mintiles (fewest
breakable tiles accepted), seed (another series of proposals).
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from legend import ARROW, DOUBLE, HOLE, HORIZONTAL, SINGLE, SOLID, START, TELEPORT, VERTICAL  # noqa: E402

W, H = 20, 12
DIRS = {"U": (0, -1), "D": (0, 1), "L": (-1, 0), "R": (1, 0)}


class Params:
    def __init__(self, **kw):
        self.length = 30
        self.box = (12, 8)
        self.doubles = 0.2
        self.solids = 0.05
        self.compact = 0.6
        self.rails = 0.0
        self.railkind = "both"
        self.arrows = 0.0
        self.teleport = 0
        self.mirror = "none"
        self.target = 100
        self.tries = 40
        self.mintiles = 0
        self.seed = 0
        for k, v in kw.items():
            setattr(self, k, v)


def parse_params(text):
    p = Params()
    for item in text.split():
        k, v = item.split("=")
        if k == "box":
            w, h = v.split("x")
            p.box = (int(w), int(h))
        elif k in ("length", "teleport", "target", "tries", "mintiles", "seed"):
            setattr(p, k, int(v))
        elif k in ("mirror", "railkind"):
            setattr(p, k, v)
        else:
            setattr(p, k, float(v))
    return p


def step(cell, d):
    return (cell[0] + DIRS[d][0], cell[1] + DIRS[d][1])


def walk(rng, p, region, start, must_end=None):
    """Walks from start inside region. Returns the list of (cell, dir taken
    into it) and the visit counts, or None. The walk ends on a cell that
    stays (solid ground) unless must_end is given, a predicate the last
    cell must meet."""
    counts = {start: 3}
    route = [(start, None)]
    cur = start
    tele = None
    # With a teleport, a third of the way in the route steps onto a fresh
    # cell (end A) and goes on from a far fresh cell (end B).
    jump_at = p.length // 3 if p.teleport else -1
    used_tele = False
    steps = 0
    limit = p.length
    while True:
        if steps >= limit:
            break
        if steps == jump_at and tele is None:
            fresh = [(step(cur, d), d) for d in "UDLR" if step(cur, d) in region and counts.get(step(cur, d), 0) == 0]
            if not fresh:
                return None
            a, into_a = rng.choice(fresh)
            far = [c for c in region if counts.get(c, 0) == 0 and c != a and
                   abs(c[0] - a[0]) + abs(c[1] - a[1]) >= 7 and
                   all(counts.get(step(c, d), 0) == 0 for d in "UDLR")]
            if not far:
                return None
            b = rng.choice(sorted(far))
            tele = (a, b)
            counts[a] = counts[b] = 99
            route.append((a, into_a))
            route.append((b, "T"))
            cur = b
            steps += 1
            used_tele = True
            continue
        options = []
        for d in "UDLR":
            n = step(cur, d)
            if n not in region:
                continue
            c = counts.get(n, 0)
            if tele and n in tele:
                weight = 3.0 if not used_tele else 0.3
            elif c == 0:
                near = sum(1 for e in "UDLR" if counts.get(step(n, e), 0) > 0)
                weight = 1.0 + p.compact * 3 * near
            elif c == 1:
                weight = p.doubles * 4
            elif c == 2:
                weight = p.solids * 4
            else:
                weight = p.solids * 2 + 0.05
            if weight > 0:
                options.append((weight, d, n))
        if not options:
            return None
        total = sum(o[0] for o in options)
        r = rng.random() * total
        for weight, d, n in options:
            r -= weight
            if r <= 0:
                break
        route.append((n, d))
        steps += 1
        if tele and n in tele:
            used_tele = True
            other = tele[1] if n == tele[0] else tele[0]
            route.append((other, "T"))
            cur = other
            continue
        counts[n] = counts.get(n, 0) + 1
        cur = n
    # Finish: the shortest way over fresh cells onto ground that stays (or
    # onto a cell the caller asks for).
    if must_end and must_end(cur):
        return route, counts, tele
    from collections import deque
    prev = {cur: None}
    q = deque([cur])
    goal = None
    while q:
        x = q.popleft()
        for d in "UDLR":
            n = step(x, d)
            if n in prev or n not in region:
                continue
            c = counts.get(n, 0)
            if tele and n in tele:
                continue
            if (must_end(n) and c == 0) if must_end else (c >= 3 and n != cur):
                prev[n] = (x, d)
                goal = n
                q.clear()
                break
            if c == 0:
                prev[n] = (x, d)
                q.append(n)
    if goal is None:
        return None
    tail = []
    x = goal
    while prev[x] is not None:
        px, d = prev[x]
        tail.append((x, d))
        x = px
    for n, d in reversed(tail):
        route.append((n, d))
        counts[n] = counts.get(n, 0) + (1 if counts.get(n, 0) < 3 else 0)
    return route, counts, tele


def layout(route, counts, tele, start, rng, p):
    grid = {}
    for cell, c in counts.items():
        if tele and cell in tele:
            grid[cell] = TELEPORT
        elif c >= 3:
            grid[cell] = SOLID
        elif c == 2:
            grid[cell] = DOUBLE
        else:
            grid[cell] = SINGLE
    grid[start] = START
    # How the route enters and leaves every cell.
    moves = {}
    for i in range(1, len(route)):
        cell, d = route[i]
        if d == "T":
            continue
        prev = route[i - 1][0]
        moves.setdefault(prev, []).append(("out", d))
        moves.setdefault(cell, []).append(("in", d))
    for cell, ms in moves.items():
        if grid.get(cell) not in (SINGLE, DOUBLE, SOLID) or cell == start:
            continue
        dirs = {d for _, d in ms}
        vertical = dirs <= {"U", "D"}
        horizontal = dirs <= {"L", "R"}
        if p.railkind == "v":
            horizontal = False
        elif p.railkind == "h":
            vertical = False
        if (vertical or horizontal) and rng.random() < p.rails:
            grid[cell] = VERTICAL if vertical else HORIZONTAL
            continue
        outs = {d for k, d in ms if k == "out"}
        if len(outs) == 1 and rng.random() < p.arrows:
            d = outs.pop()
            # Every visit leaves the same way: an arrow can do the leaving.
            grid[cell] = ARROW[d]
    return grid


def mirror_cell(cell, mode, box):
    x0, y0, w, h = box
    if mode == "h":
        return (x0 + w - 1 - (cell[0] - x0), cell[1])
    return (cell[0], y0 + h - 1 - (cell[1] - y0))


def propose(rng, p):
    bw, bh = p.box
    x0 = 1 + (W - bw) // 2
    y0 = 1 + (H - bh) // 2
    box = (x0, y0, bw, bh)
    if p.mirror in ("h", "v"):
        if p.mirror == "h":
            half = {(x, y) for x in range(x0, x0 + bw // 2) for y in range(y0, y0 + bh)}
            axis = lambda c: c[0] == x0 + bw // 2 - 1
        else:
            half = {(x, y) for x in range(x0, x0 + bw) for y in range(y0, y0 + bh // 2)}
            axis = lambda c: c[1] == y0 + bh // 2 - 1
        edge = [c for c in half if axis(c)]
        start = rng.choice(edge)
        res = walk(rng, p, half, start, must_end=lambda c: axis(c) and c != start)
        if not res:
            return None
        route, counts, _ = res
        last = route[-1][0]
        route.append((mirror_cell(last, p.mirror, box), "R" if p.mirror == "h" else "D"))
        full = dict(counts)
        for cell, c in counts.items():
            full[mirror_cell(cell, p.mirror, box)] = c
        grid = layout(route, full, None, start, rng, Params(**{**p.__dict__, "arrows": 0.0}))
        # Keep the halves alike: rails chosen on one side are copied over.
        for cell in list(grid):
            if cell in half:
                m = mirror_cell(cell, p.mirror, box)
                g = grid[cell]
                grid[m] = SOLID if g == START else g
        return grid
    region = {(x, y) for x in range(x0, x0 + bw) for y in range(y0, y0 + bh)}
    start = (rng.randrange(x0, x0 + bw), rng.randrange(y0, y0 + bh))
    res = walk(rng, p, region, start)
    if not res:
        return None
    route, counts, tele = res
    return layout(route, counts, tele, start, rng, p)


def centred(grid):
    xs = [c[0] for c in grid]
    ys = [c[1] for c in grid]
    dx = (W - (max(xs) - min(xs) + 1)) // 2 + 1 - min(xs)
    dy = (H - (max(ys) - min(ys) + 1)) // 2 + 1 - min(ys)
    return {(x + dx, y + dy): g for (x, y), g in grid.items()}


def to_text(grid, name):
    grid = centred(grid)
    lines = ["# " + name]
    for y in range(1, H + 1):
        lines.append("".join(grid.get((x, y), HOLE) for x in range(1, W + 1)))
    return "\n".join(lines) + "\n"


def solve(solver, text, limit=1.5):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        r = subprocess.run([solver, path, "--time-limit", str(limit)], capture_output=True, text=True)
    finally:
        os.unlink(path)
    if r.returncode != 0:
        return None
    m = re.search(r"moves (\d+), frames (\d+), seconds left (\d+) of (\d+), tiles (\d+), "
                  r"forced moves (\d+), search nodes (\d+), time ([\d.]+)", r.stderr)
    keys = ["moves", "frames", "left", "time", "tiles", "forced", "nodes", "secs"]
    return dict(zip(keys, [float(g) for g in m.groups()]))


def best_for_slot(solver, name, p, base_seed, gate=None, levels=None, slot=None):
    """With a gate, proposals are checked against the level rules in
    their slot of `levels` (earlier levels there count for overlap), and
    the one breaking fewest rules wins before the one nearest the target."""
    best = None
    for i in range(p.tries):
        rng = random.Random(base_seed * 1000 + i)
        grid = propose(rng, p)
        if not grid:
            continue
        text = to_text(grid, name)
        stats = solve(solver, text)
        if not stats or stats["secs"] > 1.2 or stats["tiles"] < p.mintiles:
            continue
        score = abs((stats["nodes"] + 1) / (p.target + 1) - 1)
        if gate:
            import fit
            _, breaks = fit.check(gate, levels, slot, text)
            # A level without real decisions is the worse fault: it cannot
            # be fixed by ordering, only by drawing it again.
            score += 1000 * len(breaks) + 5000 * sum("[decisions]" in b for b in breaks)
            stats["breaks"] = breaks
        if best is None or score < best[0]:
            best = (score, text, stats, i)
    return best


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("solver")
    ap.add_argument("--plan")
    ap.add_argument("--out")
    ap.add_argument("--only")
    ap.add_argument("--gate", help="vorp-levelgate: pick proposals that meet the level rules")
    args = ap.parse_args()
    for line in open(args.plan):
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        slot, rest = line.split(None, 1)
        name, params = [s.strip() for s in rest.split("|")]
        if args.only and not slot.startswith(args.only):
            continue
        if params.startswith("drawn by hand"):
            continue
        p = parse_params(params)
        number = int(slot.split("/")[1])
        seed = number + (1000 if slot.startswith("classic") else 0) + 7919 * p.seed
        best = best_for_slot(args.solver, name, p, seed, args.gate, args.out, slot)
        if not best:
            print(slot, "no proposal solved", file=sys.stderr)
            continue
        _, text, stats, i = best
        path = os.path.join(args.out, slot + ".txt")
        with open(path, "w") as f:
            f.write(text)
        print(f"{slot} {name}: try {i}, tiles {stats['tiles']:.0f}, moves {stats['moves']:.0f}, "
              f"nodes {stats['nodes']:.0f}, forced {stats['forced']:.0f}, left {stats['left']:.0f}, "
              f"{stats['secs']:.3f}s", flush=True)
        for b in stats.get("breaks", []):
            print("   ", b, flush=True)


if __name__ == "__main__":
    main()
