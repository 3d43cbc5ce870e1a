#!/usr/bin/env bash
# installed_game.sh BUILD_DIR VERSION APP_ID
# Installs into a scratch prefix, checks the tree with the freedesktop and
# man-page validators, then plays the installed game headless from an
# unrelated folder with a scratch HOME: it must end in order on SIGINT and
# keep its files in HOME/.local/share/vorp/, never in the working directory.
set -u
build=$1 version=$2 id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install"; }

for f in games/vorp share/games/vorp/data/gfx.zda share/games/vorp/data/sfx.zda \
         share/games/vorp/data/maps.zda share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/man/man6/vorp.6.gz \
         share/doc/vorp/LICENSE share/doc/vorp/LICENSE.assets share/doc/vorp/copyright \
         share/doc/vorp/changelog.gz; do
    [ -s "$prefix/$f" ] || fail "$f not installed"
done
[ -x "$prefix/games/vorp" ] || fail "games/vorp is not executable"
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/vorp > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install with DESTDIR"; }
[ -x "$work/stage/opt/vorp/games/vorp" ] && [ -s "$work/stage/opt/vorp/share/games/vorp/data/gfx.zda" ] ||
    fail "DESTDIR and prefix not honoured"

out=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) ||
    fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate warns: $out"
grep -qx "Exec=vorp" "$prefix/share/applications/$id.desktop" || fail "desktop entry: Exec"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "desktop entry: Icon"
grep -qx "Categories=Game;LogicGame;" "$prefix/share/applications/$id.desktop" || fail "desktop entry: Categories"

out=$(appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
if grep -Eq '^[EWIP]: ' <<< "$out"; then fail "appstreamcli validate remarks: $out"; fi
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "metainfo has no release $version"

gzip -dc "$prefix/share/man/man6/vorp.6.gz" | groff -man -z -ww > "$work/groff.log" 2>&1 ||
    { cat "$work/groff.log"; fail "groff"; }
[ ! -s "$work/groff.log" ] || { cat "$work/groff.log"; fail "groff warns about vorp.6"; }

# PNG: width and height are the big-endian words at bytes 16 and 20, the
# colour type (6, RGBA) at byte 25.
for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -s "$icon" ] || fail "no $size-pixel icon"
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$w x $h" = "$size x $size" ] || fail "$icon is $w x $h"
    [ "$(od -An -tu1 -j25 -N1 "$icon" | tr -d ' ')" = 6 ] || fail "$icon has no alpha channel"
done

# --help and --version need neither a display nor the data, and start nothing.
mkdir -p "$work/bare"
(cd "$work/bare" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    "$prefix/games/vorp" -x --help > "$work/help.txt") || fail "--help exit status $?"
for t in "Usage: vorp" "-debug" "--version" "F11" "vorp.cfg" "VORP_DATA_DIR" "XDG_DATA_HOME"; do
    grep -qF -- "$t" "$work/help.txt" || fail "--help does not mention $t"
done
[ "$(cd "$work/bare" && env -u DISPLAY "$prefix/games/vorp" --version)" = "Vorp $version" ] || fail "--version"
[ -z "$(ls -A "$work/bare")" ] || fail "--help or --version wrote files"

# Plays headless until SIGINT; $1 is the game, the rest environment settings.
play_until_sigint() {
    local game=$1; shift
    env "$@" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" > "$work/out.txt" 2>&1 &
    local pid=$!
    sleep 1
    kill -INT "$pid"
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; cat "$work/out.txt"; fail "no stop on SIGINT"; fi
    wait "$pid"
    local status=$?
    [ "$status" = 0 ] || { cat "$work/out.txt"; fail "exit status $status"; }
}

mkdir -p "$work/cwd" "$work/home"
cd "$work/cwd"
play_until_sigint "$prefix/games/vorp" -u XDG_DATA_HOME -u VORP_DATA_DIR HOME="$work/home"
for f in vorp.cfg vorp.hi; do
    [ -s "$work/home/.local/share/vorp/$f" ] || { cat "$work/out.txt"; fail "$f not in HOME/.local/share/vorp"; }
done
[ "$(stat -c %a "$work/home/.local/share/vorp")" = 700 ] || fail "user-file directory is not mode 0700"
[ -z "$(ls -A "$work/cwd")" ] || fail "files written to the working directory: $(ls -A "$work/cwd")"

# The tree still works after a move, and XDG_DATA_HOME is honoured.
mv "$prefix" "$work/moved"
play_until_sigint "$work/moved/games/vorp" -u VORP_DATA_DIR HOME="$work/home" XDG_DATA_HOME="$work/xdg"
[ -s "$work/xdg/vorp/vorp.cfg" ] || { cat "$work/out.txt"; fail "vorp.cfg not in XDG_DATA_HOME/vorp"; }
[ -z "$(ls -A "$work/cwd")" ] || fail "files written to the working directory"
# make uninstall's part: the files of one install go, and the game's own
# folders with them; a file of someone else's in a shared folder stays.
mkdir -p "$work/un/share/applications"
touch "$work/un/share/applications/other.desktop"
cmake --install "$build" --prefix "$work/un" > "$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install for the uninstall"; }
cp "$build/install_manifest.txt" "$work/installed-files.txt"
cmake -DINSTALLED="$work/installed-files.txt" -P "$(dirname "$0")/../../cmake/uninstall.cmake" \
    > "$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log"; fail "uninstall"; }
left=$(cd "$work/un" && find . -type f)
[ "$left" = ./share/applications/other.desktop ] || fail "uninstall left: $left"
[ ! -e "$work/un/share/games/vorp" ] && [ ! -e "$work/un/share/doc/vorp" ] || fail "uninstall left the game's folders"
[ ! -e "$work/installed-files.txt" ] || fail "uninstall kept its list"

echo "installed tree valid; the installed game keeps its files in the user's data folder"
