#!/usr/bin/env python3
"""Orders the levels inside each teaching group by what players feel: the
geometric mean of search nodes over nine direction orders and the hidden
decisions together (their geometric mean), as docs/levels.md lists them;
a level whose orders differ more than tenfold ("10x") counts by its hidden
decisions alone. A level
takes its name with it, except in groups drawn anew as a whole (given with
--keep-names set/FIRST-LAST), whose slots keep the names they had.

  reorder.py LEVELS_DIR LEVELS_DOC [--keep-names normal/44-48 ...]
"""
import math
import os
import sys

NORMAL_GROUPS = [(1, 1), (2, 5), (6, 9), (10, 12), (13, 16), (17, 20), (21, 23), (24, 27), (28, 43), (44, 48)]
CLASSIC_GROUPS = [(1, 8), (9, 16), (17, 24), (25, 32)]


def table(doc, heading):
    rows, columns, inside = [], None, False
    for line in open(doc):
        line = line.rstrip("\n")
        if line.startswith("## "):
            inside = line == heading
            continue
        if not inside or not line.startswith("|"):
            continue
        cells = [c.strip() for c in line.strip("|").split("|")]
        if columns is None:
            columns = cells
        elif not cells[0].startswith("---"):
            rows.append(dict(zip(columns, cells)))
    return rows


def felt(row):
    hidden = max(int(row["Hidden"]), 1)
    if row.get("Luck") == "10x":
        return float(hidden)
    return math.sqrt(max(float(row["Nodes (mean)"]), 1) * hidden)


def main():
    levels, doc = sys.argv[1:3]
    keep = sys.argv[sys.argv.index("--keep-names") + 1:] if "--keep-names" in sys.argv else []
    for set_name, heading, groups in (("normal", "## Normal set", NORMAL_GROUPS),
                                      ("classic", "## Classic set", CLASSIC_GROUPS)):
        rows = table(doc, heading)
        for first, last in groups:
            keep_names = f"{set_name}/{first}-{last}" in keep
            slots = list(range(first, last + 1))
            paths = [os.path.join(levels, set_name, "%03d.txt" % n) for n in slots]
            texts = [open(p).read() for p in paths]
            order = sorted(range(len(slots)), key=lambda i: felt(rows[slots[i] - 1]))
            if order == list(range(len(slots))):
                continue
            for slot_index, source_index in enumerate(order):
                text = texts[source_index]
                if keep_names:
                    lines = text.split("\n")
                    lines[0] = texts[slot_index].split("\n")[0]
                    text = "\n".join(lines)
                with open(paths[slot_index], "w") as f:
                    f.write(text)
            print(set_name, f"{first}-{last}:", [slots[i] for i in order])


if __name__ == "__main__":
    main()
