#!/usr/bin/env python3
"""Checks proposals for one slot of a level set against the level rules,
as the level gate will: each proposal is put in its slot of a copy of the
levels and vorp-levelgate measures it against the earlier levels. Prints
the rules each proposal breaks and copies the first that breaks none (or
the one that breaks fewest) into the slot, keeping the slot's name.

  fit.py GATE LEVELS_DIR set/NNN PROPOSAL.txt... [--keep-name] [--write]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def check(gate, levels, slot, text):
    set_name, number = slot.split("/")
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "levels")
        shutil.copytree(levels, copy)
        with open(os.path.join(copy, set_name, number + ".txt"), "w") as f:
            f.write(text)
        doc = os.path.join(tmp, "empty.md")
        open(doc, "w").close()
        r = subprocess.run([gate, copy, doc, set_name, str(int(number)), "--all"], capture_output=True, text=True)
    figures = r.stdout.splitlines()[0] if r.stdout else r.stderr.strip()
    breaks = [l for l in r.stdout.splitlines()[1:] if not l.endswith("[table]")]
    return figures, breaks


def renamed(text, name):
    lines = text.splitlines()
    if lines and lines[0].startswith("# "):
        lines[0] = "# " + name
    else:
        lines.insert(0, "# " + name)
    return "\n".join(lines) + "\n"


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    write = "--write" in sys.argv
    gate, levels, slot = args[:3]
    target = os.path.join(levels, slot + ".txt")
    name = open(target).readline()[2:].strip() if os.path.exists(target) else "Untitled"
    best = None
    for path in args[3:]:
        text = renamed(open(path).read(), name)
        figures, breaks = check(gate, levels, slot, text)
        print(path, "|", figures, "|", len(breaks), "broken", flush=True)
        for b in breaks:
            print("   ", b)
        if best is None or len(breaks) < best[0]:
            best = (len(breaks), path, text)
        if not breaks:
            break
    if best and write:
        with open(target, "w") as f:
            f.write(best[2])
        print("kept", best[1], "in", target)


if __name__ == "__main__":
    main()
