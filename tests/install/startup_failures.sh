#!/usr/bin/env bash
# startup_failures.sh BUILD_DIR
# Each way the build-tree game can fail to start ends at once with a clear
# message and exit status 1 instead of running blind.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/err.txt" 2>/dev/null; exit 1; }

# run_case NAME STATUS TEXT... -- COMMAND...: runs COMMAND (killed after 20 s
# at most) and checks its exit status and the texts on standard error.
run_case() {
    local name=$1 want=$2; shift 2
    local texts=()
    while [ "$1" != -- ]; do texts+=("$1"); shift; done
    shift
    timeout -s KILL 20 "$@" > "$work/out.txt" 2> "$work/err.txt"
    local status=$?
    [ "$status" = "$want" ] || fail "$name: exit status $status, expected $want"
    for t in "${texts[@]}"; do
        grep -qF -- "$t" "$work/err.txt" || fail "$name: no '$t' on standard error"
    done
}

mkdir -p "$work/empty" "$work/with-data" "$work/home"
ln -s "$build/data" "$work/with-data/data"

cd "$work/empty"
run_case "no data anywhere" 1 "not found" "./data" "VORP_DATA_DIR is not set" "make play" "make install" -- \
    env -u VORP_DATA_DIR HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/vorp"
run_case "VORP_DATA_DIR without the data" 1 "$work/nowhere  (VORP_DATA_DIR)" -- \
    env VORP_DATA_DIR="$work/nowhere" HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/vorp"
[ -z "$(ls -A "$work/empty")" ] || fail "a failed start wrote $(ls -A "$work/empty")"
[ -z "$(ls -A "$work/home")" ] || fail "a failed start made $(ls -A "$work/home")"

cd "$work/with-data"
run_case "no display" 1 "no display found" "SDL_VIDEODRIVER" -- \
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$build/vorp"
echo "every start-up failure ends with its message and status 1"
