#!/usr/bin/env python3
"""Proposes big levels as three rooms side by side, joined on one row by
single-tile doors. A door breaks behind the hero, so a room must be
cleared before he walks on: the solver's cut test sees that at once and
the search stays the size of one room, while the player sees a field of a
hundred tiles. The left room is walked from the start to its door; the
middle room from door to door (a teleport pair may live there); the right
room is walked on its own from its door to ground that stays. (Until
the second edition of the set the right room was the left one mirrored;
31-38 % of a finale's tiles then replayed its first room backwards.)

  rooms.py LEFT_PARAMS MIDDLE_PARAMS SEED COUNT OUT_DIR MIN_TILES MAX_TILES

Parameters as in levelgen.py's plan. The finales rise from an opener a
careful walker wins (normal 44, from comb_rooms.py) to the hardest; each
is at most twice as hard as the one before (felt difficulty, the
geometric mean of median nodes and decisions). Normal levels 45-48 came from
  45 Antechamber:   seed 21, proposal 426 )  left   "length=34 doubles=0.3 solids=0.05
  46 Galleries:     seed 21, proposal 503 )          rails=0.3 arrows=0.25 compact=0.8",
  47 The Long Hall: seed 21, proposal 183 )  middle the same with length=40 teleport=1,
                                             50-75 tiles
  48 Cloisters:     seed 4, proposal 219, left "length=58 doubles=0.35 solids=0.05
                    rails=0.3 arrows=0.25 compact=0.8", middle "length=62 doubles=0.3
                    solids=0.05 rails=0.3 arrows=0.25 teleport=1 compact=0.8"
and were named by hand.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen as L  # noqa: E402
from legend import DOUBLE, HOLE, SINGLE, SOLID, TELEPORT  # noqa: E402

def build(rng, pa, pb, door_row, width=6, pc=None):
    left = {(x, y) for x in range(1, width + 1) for y in range(1, 13)}
    mx0, mx1 = width + 2, 20 - width - 1
    middle = {(x, y) for x in range(mx0, mx1 + 1) for y in range(1, 13)}
    rx0 = 21 - width
    right = {(x, y) for x in range(rx0, 21) for y in range(1, 13)}
    start = (rng.randrange(1, width + 1), rng.randrange(1, 13))
    door_a = (width, door_row)
    walked = L.walk(rng, pa, left, start, must_end=lambda c: c == door_a)
    if not walked or walked[0][-1][0] != door_a:
        return None
    route, counts, tele = walked
    grid = dict(L.layout(route, counts, tele, start, rng, pa))
    grid[door_a] = SINGLE
    entry, door_b = (mx0, door_row), (mx1, door_row)
    walked = L.walk(rng, pb, middle, entry, must_end=lambda c: c == door_b)
    if not walked or walked[0][-1][0] != door_b or (tele and walked[2]):
        return None
    route, counts, tele_mid = walked
    grid.update(L.layout(route, counts, tele_mid, entry, rng, pb))
    grid[entry] = SOLID
    grid[door_b] = SINGLE
    grid[(width + 1, door_row)] = SINGLE
    grid[(mx1 + 1, door_row)] = SINGLE
    # The right room has a walk of its own from its door to ground that
    # stays, so no room replays another.
    pc = pc or pa
    entry_c = (rx0, door_row)
    walked = L.walk(rng, pc, right, entry_c)
    if not walked:
        return None
    route, counts, _ = walked
    grid.update(L.layout(route, counts, None, entry_c, rng, pc))
    grid[entry_c] = SOLID
    return grid


def main():
    pa, pb = L.parse_params(sys.argv[1]), L.parse_params(sys.argv[2])
    seed, count, out = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    low, high = int(sys.argv[6]), int(sys.argv[7])
    made = 0
    for i in range(count * 50):
        rng = random.Random(seed * 100000 + i)
        grid = build(rng, pa, pb, rng.randrange(3, 11))
        if not grid or sum(1 for v in grid.values() if v == TELEPORT) not in (0, 2):
            continue
        if not low <= sum(1 for g in grid.values() if g in (SINGLE, DOUBLE)) <= high:
            continue
        rows = ["".join(grid.get((x, y), HOLE) for x in range(1, 21)) for y in range(1, 13)]
        with open(os.path.join(out, f"{seed}_{i}.txt"), "w") as f:
            f.write("\n".join(["# proposal"] + rows) + "\n")
        made += 1
        if made >= count:
            break
    print(made, "proposals")


if __name__ == "__main__":
    main()
