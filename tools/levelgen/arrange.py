#!/usr/bin/env python3
"""Puts proposed levels in their final order: the normal set keeps its
teaching groups (one new idea at a time) and orders each group by the
solver's search effort; the classic set is ordered by effort as a whole.

  arrange.py SOLVER PROPOSALS_DIR LEVELS_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen  # noqa: E402

# First and last level of every group of the normal set.
# Normal 44-48 come from rooms.py and keep their places.
NORMAL_GROUPS = [(1, 1), (2, 5), (6, 9), (10, 12), (13, 16), (17, 20), (21, 23), (24, 27), (28, 43)]
CLASSIC_GROUPS = [(1, 32)]


def effort(solver, path):
    stats = levelgen.solve(solver, open(path).read(), 20.0)
    if not stats:
        sys.exit(f"{path}: not solved")
    return stats["nodes"], stats["tiles"]


def arrange(solver, src, dst, set_name, groups):
    os.makedirs(os.path.join(dst, set_name), exist_ok=True)
    for first, last in groups:
        paths = [os.path.join(src, set_name, "%03d.txt" % n) for n in range(first, last + 1)]
        ranked = sorted(paths, key=lambda p: effort(solver, p))
        staged = []
        for n, path in zip(range(first, last + 1), ranked):
            staged.append((open(path).read(), os.path.join(dst, set_name, "%03d.txt" % n)))
        for text, out in staged:
            with open(out, "w") as f:
                f.write(text)
            print(out, text.splitlines()[0])


def main():
    solver, src, dst = sys.argv[1:4]
    arrange(solver, src, dst, "normal", NORMAL_GROUPS)
    arrange(solver, src, dst, "classic", CLASSIC_GROUPS)


if __name__ == "__main__":
    main()
