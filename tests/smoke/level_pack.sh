#!/usr/bin/env bash
# The game played on a custom pack: it runs, and on SIGINT writes the pack's
# own highscore and continue files beside vorp.cfg, never vorp.hi. A broken
# pack stops at once with status 1 and a message naming file and line.
set -u
build_dir=$1
pack=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build_dir/data" "$work/data"
cd "$work"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build_dir/vorp" --levels "$pack" > out.txt 2>&1 &
pid=$!
sleep 2
kill -INT "$pid"
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "vorp did not stop on SIGINT"; cat out.txt; exit 1
fi
wait "$pid" || { echo "vorp exited with status $?"; cat out.txt; exit 1; }
for f in vorp.cfg vorp-tiny.hi vorp-tiny.cfg; do
    [ -s "$f" ] || { echo "$f was not written"; ls; cat out.txt; exit 1; }
done
[ ! -e vorp.hi ] || { echo "the main table vorp.hi was written by a pack"; exit 1; }

mkdir broken
printf '# Fine\nSo#\n' > broken/001.txt
printf '# Broken\n; a comment\nS\n.Q\n' > broken/002.txt
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build_dir/vorp" --levels broken > said.txt 2>&1
status=$?
[ "$status" = 1 ] || { echo "a broken pack gave status $status"; cat said.txt; exit 1; }
grep -q "broken/002.txt:4: unknown cell 'Q'" said.txt || { echo "message:"; cat said.txt; exit 1; }
echo "the pack kept its own files; the broken pack was refused"
