#!/usr/bin/env bash
# The game started headless and sent SIGINT must shut down in order: exit
# status 0, settings and highscores written.
set -u
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build_dir/data" "$work/data"
cd "$work"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build_dir/vorp" > out.txt 2>&1 &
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
wait "$pid"
status=$?
if [ "$status" != 0 ]; then
    echo "vorp exited with status $status"; cat out.txt; exit 1
fi
for f in vorp.cfg vorp.hi; do
    if [ ! -s "$f" ]; then
        echo "$f was not written"; cat out.txt; exit 1
    fi
done
echo "vorp stopped cleanly on SIGINT and saved its files"
