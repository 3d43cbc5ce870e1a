#!/usr/bin/env bash
# changelog.sh CHANGELOG.md VERSION "NAME <MAIL>" > changelog
# The Debian changelog of the package, made from the players' CHANGELOG.md:
# every "## VERSION (DAY MONTH YEAR)" heading becomes an entry, its line of
# text and its "- " items its bullet points (wrapped to 78 columns), signed
# by the maintainer at noon UTC of that day. Fails when the newest release
# is not VERSION, so the package never ships a changelog of another version.
set -eu
source=$1 version=$2 maintainer=$3

newest=$(sed -n 's/^## \([^ ]*\) (.*)$/\1/p' "$source" | head -n 1)
if [ "$newest" != "$version" ]; then
    echo "changelog.sh: the newest release in $source is '$newest', the package is $version" >&2
    exit 1
fi

# One line per release heading or item: "H version|date" or "I text".
items=$(awk '
    /^## / { if (item != "") print "I " item; item = ""
             sub(/^## /, ""); v = $1; d = $0; sub(/^[^(]*\(/, "", d); sub(/\).*$/, "", d)
             print "H " v "|" d; in_release = 1; next }
    /^#/ { next }
    !in_release { next }
    /^- / { if (item != "") print "I " item; item = substr($0, 3); next }
    /^  [^ ]/ && item != "" { line = $0; sub(/^ +/, "", line); item = item " " line; next }
    /^[^ -]/ { if (item != "") print "I " item; item = $0; next }
    /^$/ { if (item != "") print "I " item; item = "" }
    END { if (item != "") print "I " item }
' "$source")

close_entry() { printf '\n -- %s  %s\n' "$maintainer" "$stamp"; }
first=1
while IFS= read -r line; do
    case $line in
    "H "*)
        [ $first = 1 ] || close_entry
        entry=${line#H }
        release=${entry%%|*} day=${entry#*|}
        stamp=$(LC_ALL=C date -u -R -d "$day 12:00 UTC")
        [ $first = 1 ] || echo
        printf 'vorp (%s) unstable; urgency=medium\n\n' "$release"
        first=0
        ;;
    "I "*)
        printf '%s\n' "${line#I }" | fold -s -w 74 | sed -e 's/ *$//' -e '1s/^/  * /' -e '2,$s/^/    /'
        ;;
    esac
done <<< "$items"
close_entry
