#!/bin/sh
# pack reports every map fault of a run at once, each once, with its file and line, and the fix where
# one is obvious; it refuses what check refuses (a standing hound) and warns about a slot listed twice,
# a legend character defined twice and a thing code that places nothing.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
content=$(cd "$(dirname "$0")/../../content" && pwd)

cp -r "$content" "$work/content"
map="$work/content/maps/broken.txt"
# The template with a standing hound at (4,3), a clip in the wall at (5,1) and its first door (7,4)
# turned the wrong way.
awk '
    /^walls$/ { grid = "walls"; row = -1 }
    /^things$/ { grid = "things"; row = -1 }
    grid != "" { if (row == 3 && grid == "things") $0 = substr($0, 1, 4) "H" substr($0, 6)
                 if (row == 1 && grid == "things") $0 = substr($0, 1, 5) "C" substr($0, 7)
                 if (row == 4 && grid == "walls") $0 = substr($0, 1, 7) "-" substr($0, 9)
                 row++ }
    /^thing h 138$/ { print "thing H 134"; print "thing Z 125"; print "tile # 2" }
    { print }' "$content/examples/template_map.txt" > "$map"
printf '42 broken.txt\n' >> "$work/content/maps/maps.txt"

"$build/tvkpack" pack "$work/content" "$work/gamedata" > "$work/out.txt" 2>&1
[ $? -eq 1 ] || fail "pack of a broken map should fail"
walls=$(grep -n '^walls$' "$map" | cut -d: -f1)
things=$(grep -n '^things$' "$map" | cut -d: -f1)
# Each expected line of the output, as a grep pattern.
while read -r expected; do
    grep -q "$expected" "$work/out.txt" || fail "no line matching $expected in: $(cat "$work/out.txt")"
done << EXPECTED
broken.txt: lines $((walls + 4)) (walls) and $((things + 4)) (things), row 3 column 4: standing hounds have no defined behaviour: use the patrolling hound 138
broken.txt: lines $((walls + 5)) (walls) and $((things + 5)) (things), row 4 column 7: door turned the wrong way: swap door codes 90 and 91
broken.txt: lines $((walls + 2)) (walls) and $((things + 2)) (things), row 1 column 5: object 49 is not on a floor tile (code 2)
warning: .*maps.txt: line [0-9]*: slot 42 was given to filler.txt on line [0-9]*; this line replaces it
warning: .*broken.txt: line [0-9]*: thing code 125 places nothing
warning: .*broken.txt: line [0-9]*: tile character '#' is defined again; this line wins
EXPECTED
# One rule set: each fault once, not again in other words.
faults=$(grep -c 'broken.txt: lines' "$work/out.txt")
[ "$faults" -eq 3 ] || fail "$faults tile faults instead of 3 in: $(cat "$work/out.txt")"

# Our own content packs without a warning.
"$build/tvkpack" pack "$content" "$work/ours" > "$work/ours.txt" 2>&1 || fail "pack of our content: $(cat "$work/ours.txt")"
[ -s "$work/ours.txt" ] && fail "pack of our content printed: $(cat "$work/ours.txt")"

window_test_end
