#!/usr/bin/env bash
# The game started headless and sent SIGINT must shut down in order: exit
# status 0, settings and highscores written.
set -u
build_dir=$1
. "$(dirname "$0")/interrupt.sh"
enter_scratch_folder
play_then_interrupt
for f in vorp.cfg vorp.hi; do
    if [ ! -s "$f" ]; then
        echo "$f was not written"; cat out.txt; exit 1
    fi
done
echo "vorp stopped cleanly on SIGINT and saved its files"
