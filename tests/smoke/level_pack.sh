#!/usr/bin/env bash
# The game played on a custom pack: it runs, and on SIGINT writes the pack's
# own highscore and continue files beside vorp.cfg, never vorp.hi. A level
# without a route is named at start and played all the same. A broken pack
# stops at once with status 1 and a message naming file and line.
set -u
build_dir=$1
pack=$2
. "$(dirname "$0")/interrupt.sh"
enter_scratch_folder
play_then_interrupt --levels "$pack"
for f in vorp.cfg vorp-tiny.hi vorp-tiny.cfg; do
    [ -s "$f" ] || { echo "$f was not written"; ls; cat out.txt; exit 1; }
done
[ ! -e vorp.hi ] || { echo "the main table vorp.hi was written by a pack"; exit 1; }

mkdir routeless
printf '# Fine\nSo\n' > routeless/001.txt
printf '# Out of reach\nSo.o\n' > routeless/002.txt
play_then_interrupt --levels routeless
grep -q "routeless/002.txt: level 2 has no route (.*); it is played anyway" out.txt ||
    { echo "no word of the level without a route:"; cat out.txt; exit 1; }
grep -q "001.txt" out.txt && { echo "a level with a route was named:"; cat out.txt; exit 1; }

mkdir broken
printf '# Fine\nSo#\n' > broken/001.txt
printf '# Broken\n; a comment\nS\n.Q\n' > broken/002.txt
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build_dir/vorp" --levels broken > said.txt 2>&1
status=$?
[ "$status" = 1 ] || { echo "a broken pack gave status $status"; cat said.txt; exit 1; }
grep -q "broken/002.txt:4: unknown cell 'Q'" said.txt || { echo "message:"; cat said.txt; exit 1; }
echo "the pack kept its own files; the broken pack was refused"
