#!/usr/bin/env bash
# readme_commands.sh SOURCE_DIR BUILD_DIR
# The commands the README gives for making and playing levels, run exactly
# as it writes them from the root of a source tree. The root is a scratch
# one whose build/ holds this build's programs (hard links) and data, so
# the run leaves the real tree and its settings alone and works whatever
# the build folder is called. Every command must appear in the README
# word for word.
set -u
src=$1 build=$2
work=$(mktemp -d "$build/readme-root.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; for f in out.txt err.txt; do [ -s "$work/$f" ] && cat "$work/$f"; done; exit 1; }

mkdir -p "$work/build" "$work/tests/packs"
for p in vorp vorp-edit vorp-solve vorp-levelc zda-pack; do
    ln "$build/$p" "$work/build/$p" 2>/dev/null || cp "$build/$p" "$work/build/$p"
done
ln -s "$build/data" "$work/build/data"
cp -r "$src/tests/packs/tiny" "$work/tests/packs/"
cd "$work" || exit 1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
unset VORP_DATA_DIR

readme_says() {
    grep -qF -- "$1" "$src/README.md" || fail "the README no longer says: $1"
}

# run CMD: runs a command that ends by itself; sets $status.
run() {
    readme_says "$1"
    eval "$1" > out.txt 2> err.txt
    status=$?
}

# run_window CMD: starts a program that opens a window, lets it run for two
# seconds, then asks it to stop with SIGINT; `stops` says whether it must
# end in order then (the editor keeps running until its window is closed).
run_window() {
    readme_says "$1"
    (eval "exec $1") > out.txt 2> err.txt &
    local pid=$!
    sleep 2
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "$1 ended at once with status $?"; }
    kill -INT "$pid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null
        [ "$2" = keeps-running ] || fail "$1 did not stop on SIGINT"
    else
        wait "$pid"
        local status=$?
        [ "$status" = 0 ] || fail "$1 ended with status $status"
    fi
    [ ! -s err.txt ] || fail "$1 said something on standard error"
}

run "build/vorp-levelc --check tests/packs/tiny"
[ "$status" = 0 ] && grep -q "3 levels checked, 0 problems" err.txt || fail "vorp-levelc --check: status $status"

run "build/vorp-solve tests/packs/tiny/001.txt"
[ "$status" = 0 ] && grep -q '"frames"' out.txt || fail "vorp-solve: status $status"

run_window "build/vorp-edit mylevel.txt" keeps-running

run_window "build/vorp --levels tests/packs/tiny" stops
for f in vorp.cfg vorp-tiny.hi vorp-tiny.cfg; do
    [ -s "build/$f" ] || fail "build/$f was not written"
done

run "mkdir -p mypack/normal && cp tests/packs/tiny/*.txt mypack/normal/"
run "build/vorp-levelc mypack mypack-levels"
[ "$status" = 0 ] && [ -s mypack-levels/vorp-003.vrl ] || fail "vorp-levelc: status $status"
run "build/zda-pack mypack.zda mypack-levels"
[ "$status" = 0 ] && [ -s mypack.zda ] || fail "zda-pack: status $status"
run_window "build/vorp --levels mypack.zda" stops
[ -s build/vorp-mypack.hi ] || fail "build/vorp-mypack.hi was not written"

# The game's files went beside the game, none into the root.
for f in vorp.cfg vorp.hi vorp-tiny.hi vorp-tiny.cfg mylevel.txt; do
    [ ! -e "$f" ] || fail "$f was written into the source root"
done
echo "the README's commands work from the source root"
