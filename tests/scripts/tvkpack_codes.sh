#!/bin/sh
# tvkpack codes prints the plane codes a map can use: the key rows a modder looks for are there,
# statics carry their sprite names when given the content directory, and every code the legends
# of our own maps use is listed (so the table covers at least what the campaign needs).
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
content=$(cd "$(dirname "$0")/../../content" && pwd)

"$build/tvkpack" codes "$content" > "$work/codes.txt" || fail "codes with the content directory should succeed"
"$build/tvkpack" codes > "$work/bare.txt" || fail "codes alone should succeed"
"$build/tvkpack" codes "$work/none" > /dev/null 2>&1 && fail "codes of a missing content directory should fail"

for row in '^  1 *wall 1: page 0 on its north and south faces, page 1 on east and west$' \
    '^  21 *wall 21: .*the lift switch' \
    '^  92 *door, key 1, leaf running north-south' \
    '^  101 *door, lift door, leaf running east-west' \
    '^  106 *deaf marker' \
    '^  19 *the player.s start, facing north$' \
    '^  43 *static: sprite 22 key_gold, key 1$' \
    '^  98 *push-wall' '^  99 *exit' '^  90 *turn arrow: .* east$' \
    '^  134\.\.137 *standing hound, tier 0, .*refused' \
    '^  252\.\.255 *standing brute, tier 2' '^  224 *phantom of colour 0$' '^  214 *boss: warden$'; do
    grep -q "$row" "$work/codes.txt" || fail "no row matching $row"
done
grep -q '^  43 *static: sprite 22, key 1$' "$work/bare.txt" || fail "without content the static rows should name the sprite number only"

# Every legend code of our maps lies on a row of the table.
for map in "$content"/maps/*.txt; do
    awk '$1 == "tile" || $1 == "thing" { print $1, $3 }' "$map"
done | sort -u > "$work/used.txt"
while read -r kind code; do
    plane="Plane 0"
    [ "$kind" = thing ] && plane="Plane 1"
    awk -v plane="$plane" -v code="$code" '
        /^Plane / { inside = index($0, plane) == 1; next }
        inside && $1 ~ /^[0-9]/ {
            n = split($1, ends, /\.\./)
            if (code + 0 >= ends[1] + 0 && code + 0 <= ends[n] + 0) found = 1
        }
        END { exit !found }' "$work/codes.txt" || fail "$kind code $code of our maps is not in the table"
done < "$work/used.txt"

window_test_end
