#!/bin/sh
# replay_level.sh BUILD_DIR LEVEL.vrl LEVEL_NUMBER LAST_LEVEL
# Solves one compiled level and plays the route through the real level
# loop; passes only when the level ends completed.
build=$1 level_file=$2 number=$3 last=$4
route=$(mktemp) || exit 1
trap 'rm -f "$route"' EXIT
if ! "$build/vorp-solve" "$level_file" > "$route"; then
    echo "no route found for $level_file"
    exit 1
fi
outcome=$("$build/vorp-sim" "$level_file" "$route" --level "$number" --last-level "$last" | tail -n 1)
echo "$outcome"
case "$outcome" in
*'"outcome":"DONE"'*) exit 0 ;;
esac
echo "the route does not complete $level_file in the level loop"
exit 1
