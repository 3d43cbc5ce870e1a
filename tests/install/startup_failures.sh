#!/usr/bin/env bash
# startup_failures.sh BUILD_DIR
# Each way the build-tree game can fail to start ends at once with a clear
# message and exit status 1 instead of running blind.
set -u
build=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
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

mkdir -p "$work/empty" "$work/with-data" "$work/home" "$work/bin"
ln -s "$build/data" "$work/with-data/data"
# The build's own game finds build/data beside itself; a copy elsewhere
# has nothing beside it.
cp "$build/vorp" "$work/bin/vorp"

cd "$work/empty"
run_case "no data anywhere" 1 "not found" "./data" "$work/bin/data  (beside the executable" \
    "VORP_DATA_DIR is not set" "make build" "make install" -- \
    env -u VORP_DATA_DIR HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$work/bin/vorp"
run_case "VORP_DATA_DIR without the data" 1 "$work/nowhere  (VORP_DATA_DIR)" -- \
    env VORP_DATA_DIR="$work/nowhere" HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$work/bin/vorp"
[ -z "$(ls -A "$work/empty")" ] || fail "a failed start wrote $(ls -A "$work/empty")"
[ -z "$(ls -A "$work/home")" ] || fail "a failed start made $(ls -A "$work/home")"

cd "$work/with-data"
run_case "no display" 1 "no display found" "SDL_VIDEODRIVER" -- \
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$build/vorp"

# No sound device: the game plays silently and says so in one line of its
# own. An empty ALSA configuration has no default device on any machine;
# the sound library would otherwise print its own errors first.
printf '' > "$work/no-devices.conf"
env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/no-devices.conf" \
    "$build/vorp" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
sleep 1
kill -INT "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "no sound device: no stop on SIGINT"; }
wait "$pid" || fail "no sound device: exit status $?"
[ "$(wc -l < "$work/err.txt")" = 1 ] && grep -q "the game plays silently" "$work/err.txt" ||
    fail "no sound device: more or less than the one line of the game's own"

# A read-only working directory: the game still ends in order (status 0),
# names each file it could not save and the reason, and the old files stay
# as they were, with no temporary file left beside them. Root writes
# anywhere, so then the game runs as nobody.
mkdir -p "$work/readonly" "$work/expected"
chmod 755 "$work"
ln -s "$build/data" "$work/readonly/data"
printf 'mus_volume=40\n' > "$work/readonly/vorp.cfg"
head -c 66 /dev/zero > "$work/readonly/vorp.hi"
cp "$work/readonly/vorp.cfg" "$work/readonly/vorp.hi" "$work/expected/"
chmod 555 "$work/readonly"
player=()
[ "$(id -u)" = 0 ] && player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
# A checkout inside a private folder (mktemp -d) is out of nobody's reach.
if [ ${#player[@]} -gt 0 ] && ! "${player[@]}" test -x "$build/vorp"; then
    echo "skipped: read-only folder (nobody cannot reach $build/vorp)"
else
cd "$work/readonly"
"${player[@]}" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/vorp" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
sleep 1
kill -INT "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "read-only folder: no stop on SIGINT"; }
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "read-only folder: exit status $status, expected 0"
for f in vorp.cfg vorp.hi; do
    grep -q "cannot save.*$f: Permission denied" "$work/err.txt" || fail "read-only folder: no message for $f"
    cmp -s "$work/readonly/$f" "$work/expected/$f" || fail "read-only folder: $f changed"
done
[ "$(ls -A "$work/readonly" | tr '\n' ' ')" = "data vorp.cfg vorp.hi " ] ||
    fail "read-only folder holds $(ls -A "$work/readonly")"
fi
chmod 755 "$work/readonly"
echo "every start-up failure ends with its message and the right status"
