#!/usr/bin/env python3
"""Proposes three-room levels a careful player can read: every room is a
corridor one tile wide, its bends two cells apart so no two stretches
touch, with single-tile teeth off double tiles. Leaving a tooth for later
cuts it off at once, which the solver's cut test (and so a careful
player) sees, so such levels hold many real decisions yet few hidden dead
ends, and a careful walker wins a good share of plays: what opens the
finales. The rooms are joined as in rooms.py: left room from the start to
its door, middle room from door to door, right room from its door to
solid ground, each walked on its own.

  comb_rooms.py OUT_DIR SEED COUNT [TEETH]

Normal 44 "Hairpins", the finales' opener, is proposal 9 of seed 11
(TEETH 14): 40 decisions, 3 % hidden, a careful walker wins 33 %. Combs
reach a felt difficulty near 80 at most while a walker still wins a
third of plays, which is why the finales start there.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from legend import DOUBLE, HOLE, HORIZONTAL, SINGLE, SOLID, START, VERTICAL  # noqa: E402

DIRS = ((1, 0), (-1, 0), (0, 1), (0, -1))


def corridor(rng, nodes, a, b, fewest):
    """A random path over the node lattice (steps of two cells) from a to b
    with at least `fewest` nodes, or None."""
    for _ in range(300):
        path, seen = [a], {a}
        while path[-1] != b:
            x, y = path[-1]
            options = [(x + 2 * dx, y + 2 * dy) for dx, dy in DIRS
                       if (x + 2 * dx, y + 2 * dy) in nodes and (x + 2 * dx, y + 2 * dy) not in seen]
            if len(path) < fewest and [o for o in options if o != b]:
                options = [o for o in options if o != b]
            if not options:
                break
            path.append(rng.choice(options))
            seen.add(path[-1])
        if path[-1] == b and len(path) >= fewest:
            return path
    return None


def lonely(grid, cell, but):
    return all((cell[0] + dx, cell[1] + dy) not in grid or (cell[0] + dx, cell[1] + dy) == but for dx, dy in DIRS)


def room(rng, grid, xs, ys, a, b, fewest, teeth):
    nodes = {(x, y) for x in xs for y in ys}
    path = corridor(rng, nodes, a, b, fewest)
    if not path:
        return False
    for u, v in zip(path, path[1:]):
        grid[u] = grid[v] = grid[((u[0] + v[0]) // 2, (u[1] + v[1]) // 2)] = SINGLE
    used = set(path)
    spots = []
    for x, y in path[1:-1]:
        for dx, dy in DIRS:
            tooth = (x + dx, y + dy)
            if (tooth not in grid and (x + 2 * dx, y + 2 * dy) not in used
                    and min(xs) - 1 <= tooth[0] <= max(xs) + 1 and 0 <= tooth[1] <= 11):
                spots.append(((x, y), tooth))
    rng.shuffle(spots)
    toothed = set()
    for node, tooth in spots:
        if len(toothed) < teeth and node not in toothed and lonely(grid, tooth, node):
            grid[tooth] = SINGLE
            grid[node] = DOUBLE   # crossed going in and coming back
            toothed.add(node)
    return True


def level(rng, teeth):
    grid = {}
    ys = [1, 3, 5, 7, 9, 11] if rng.random() < 0.5 else [0, 2, 4, 6, 8, 10]
    door = ys[rng.randrange(1, 5)]
    start = (1, rng.choice(ys))
    if not room(rng, grid, [1, 3, 5], ys, start, (5, door), rng.randrange(6, 11), teeth):
        return None
    grid[start], grid[(6, door)] = START, SINGLE
    if not room(rng, grid, [7, 9, 11], ys, (7, door), (11, door), rng.randrange(6, 11), teeth):
        return None
    grid[(7, door)], grid[(12, door)] = SOLID, SINGLE
    end = (rng.choice([15, 17, 19]), rng.choice(ys))
    if not room(rng, grid, [13, 15, 17, 19], ys, (13, door), end, rng.randrange(7, 13), teeth):
        return None
    grid[(13, door)], grid[end] = SOLID, SOLID
    # Some straight stretches become rails: they allow no turn anyway.
    for (x, y), kind in list(grid.items()):
        across = (x - 1, y) in grid and (x + 1, y) in grid and (x, y - 1) not in grid and (x, y + 1) not in grid
        down = (x, y - 1) in grid and (x, y + 1) in grid and (x - 1, y) not in grid and (x + 1, y) not in grid
        if kind == SINGLE and (across or down) and rng.random() < 0.25:
            grid[(x, y)] = HORIZONTAL if across else VERTICAL
    return grid


def main():
    out, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    teeth = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    os.makedirs(out, exist_ok=True)
    made = 0
    for i in range(count * 30):
        if made >= count:
            break
        grid = level(random.Random(seed * 10000 + i), teeth)
        if not grid:
            continue
        rows = ["".join(grid.get((x, y), HOLE) for x in range(20)) for y in range(12)]
        with open(os.path.join(out, f"{seed}_{i}.txt"), "w") as f:
            f.write("# proposal\n" + "\n".join(rows) + "\n")
        made += 1
    print(made, "proposals (some have no route: vorp-measure tells)")


if __name__ == "__main__":
    main()
