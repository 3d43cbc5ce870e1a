#!/usr/bin/env bash
# check_deb.sh DEB VERSION APP_ID
# The package built by `make deb`: games section, runtime libraries only,
# the installed layout under /usr, and, when lintian is installed (make deb
# installs it), no lintian error or warning; its informational tags are
# shown.
set -u
deb=$1 version=$2 id=$3
fail() { echo "FAIL: $deb: $*"; exit 1; }
[ -s "$deb" ] || fail "no such package"
case $(basename "$deb") in vorp_${version}_*.deb) ;; *) fail "name lacks the version $version" ;; esac

info=$(dpkg-deb --info "$deb") || fail "dpkg-deb --info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vorp ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
depends=$(field Depends)
for lib in libsdl1.2debian libsdl-mixer1.2 libmodplug1 zlib1g libasound2; do
    grep -q "$lib" <<< "$depends" || fail "Depends lacks $lib: $depends"
done
if grep -Eq -- '-dev\b|gtest|benchmark' <<< "$depends"; then fail "Depends names build-only packages: $depends"; fi

contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }') || fail "dpkg-deb --contents"
for f in ./usr/games/vorp ./usr/share/games/vorp/data/gfx.zda ./usr/share/games/vorp/data/sfx.zda \
         ./usr/share/games/vorp/data/maps.zda ./usr/share/applications/$id.desktop \
         ./usr/share/metainfo/$id.metainfo.xml ./usr/share/man/man6/vorp.6.gz \
         ./usr/share/doc/vorp/copyright ./usr/share/doc/vorp/changelog.gz; do
    grep -qx -- "$f" <<< "$contents" || fail "$f missing"
done
for size in 16 32 48 64 128 256; do
    grep -qx -- "./usr/share/icons/hicolor/${size}x${size}/apps/$id.png" <<< "$contents" || fail "$size-pixel icon missing"
done
# Only the game: no tools, tests or benchmarks.
extra=$(grep -E '^\./usr/games/.+' <<< "$contents" | grep -vx './usr/games/vorp')
[ -z "$extra" ] || fail "unexpected programs: $extra"
echo "$deb: $(field Package) $(field Version), section $(field Section), layout complete"

if ! command -v lintian > /dev/null; then
    echo "$deb: lintian not installed, not run (make deb installs it)"
    exit 0
fi
report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1)
status=$?
[ -z "$report" ] || printf '%s\n' "$report"
# Lintian itself failing (rather than finding something) says so on a line
# of its own; a finding shows as "E:" or "W:".
if [ $status != 0 ] || grep -Eq '^[EW]: ' <<< "$report"; then fail "lintian found errors or warnings"; fi
echo "$deb: lintian finds no error and no warning"
