# Sourced by the smoke tests, after setting build_dir.

# A scratch folder, removed on exit, with the built data beside the game,
# becomes the working directory.
enter_scratch_folder() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    ln -s "$build_dir/data" "$work/data"
    cd "$work" || exit 1
}

# Runs the game headless with the given arguments (output in out.txt),
# sends SIGINT after two seconds of play and requires an orderly exit,
# status 0, within five seconds.
play_then_interrupt() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build_dir/vorp" "$@" > out.txt 2>&1 &
    local pid=$!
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
    local status=$?
    if [ "$status" != 0 ]; then
        echo "vorp exited with status $status"; cat out.txt; exit 1
    fi
}
