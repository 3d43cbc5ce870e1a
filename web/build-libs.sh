#!/usr/bin/env bash
# Builds zlib and libmodplug for WebAssembly from Debian's own source
# packages, so the browser build needs no download at build time beyond the
# Debian archive. The result is cached: a second run with the same versions
# does nothing.
#
#   web/build-libs.sh OUT-DIR
#
# OUT-DIR/include and OUT-DIR/lib receive the headers and static libraries.
# The deb-src list and apt's state live under OUT-DIR/apt; the system's own
# apt lists are neither read nor changed.
set -euo pipefail

ZLIB_VERSION=1:1.2.13.dfsg-1
MODPLUG_VERSION=1:0.8.9.0-3

out=$(realpath -m "$1")
stamp="$out/.built-zlib-$ZLIB_VERSION-modplug-$MODPLUG_VERSION"
if [ -f "$stamp" ]; then
    exit 0
fi

apt_dir="$out/apt"
src_dir="$out/src"
obj_dir="$out/obj"
rm -rf "$src_dir" "$obj_dir" "$out/include" "$out/lib"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src_dir" "$obj_dir" \
         "$out/include/libmodplug" "$out/lib"

cat > "$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
LIST
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")

echo "Fetching the zlib and libmodplug source packages from Debian"
apt-get "${apt_opts[@]}" -qq update
(cd "$src_dir" && apt-get "${apt_opts[@]}" -qq source --download-only \
    "zlib=$ZLIB_VERSION" "libmodplug=$MODPLUG_VERSION")
# The archive's signed index vouches for these files (apt checks their
# hashes); dpkg-source's own look at the uploader's signature has no keyring
# here and only says so, which is kept out of the log.
unpack() {
    (cd "$src_dir" && dpkg-source -q -x "$1"_*.dsc "$1" 2>&1 >/dev/null) | { grep -v '^gpgv:' >&2 || true; }
}
unpack zlib
unpack libmodplug

jobs=${JOBS:-2}
cflags=(-O3)

# Compiles every source given to OBJ-SUBDIR, $jobs at a time.
compile_all() {
    local sub=$1 compiler=$2
    shift 2
    local flags=()
    while [ "$1" != "--" ]; do flags+=("$1"); shift; done
    shift
    mkdir -p "$obj_dir/$sub"
    printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
        '"$0" "$@" -c {} -o "'"$obj_dir/$sub"'/$(basename {}).o"' "$compiler" "${flags[@]}"
}

echo "Building zlib for WebAssembly"
z="$src_dir/zlib"
# zconf.h hides the unistd.h types unless told the header is there.
compile_all zlib emcc "${cflags[@]}" -DHAVE_UNISTD_H -I"$z" -- \
    "$z"/{adler32,compress,crc32,deflate,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
emar rcs "$out/lib/libz.a" "$obj_dir"/zlib/*.o
cp "$z/zlib.h" "$z/zconf.h" "$out/include/"

echo "Building libmodplug for WebAssembly"
m="$src_dir/libmodplug/src"
# What configure would find on any current C library.
cat > "$m/config.h" <<CONFIG
#define HAVE_INTTYPES_H 1
#define HAVE_MALLOC_H 1
#define HAVE_MEMORY_H 1
#define HAVE_SETENV 1
#define HAVE_SINF 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRINGS_H 1
#define HAVE_STRING_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_UNISTD_H 1
#define STDC_HEADERS 1
CONFIG
compile_all modplug em++ "${cflags[@]}" -DHAVE_CONFIG_H -DMODPLUG_BUILD=1 -DMODPLUG_STATIC \
    -fno-exceptions -ffast-math -Wno-everything -I"$m" -I"$m/libmodplug" -- "$m"/*.cpp
emar rcs "$out/lib/libmodplug.a" "$obj_dir"/modplug/*.o
cp "$m/modplug.h" "$out/include/libmodplug/"

touch "$stamp"
