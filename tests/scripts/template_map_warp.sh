#!/bin/sh
# A modder's round trip: our content with the guide's template map added in a free slot packs and
# checks clean, and --warp starts a new game on it: the play view with its status bar, another
# view than the map the slot held before.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"
content=$(cd "$(dirname "$0")/../../content" && pwd)

cp -r "$content" "$work/content"
cp "$content/examples/template_map.txt" "$work/content/maps/"
sed -i 's/^3-59 filler.txt$/3-41 filler.txt\n42 template_map.txt\n43-59 filler.txt/' "$work/content/maps/maps.txt"
grep -q '^42 template_map.txt$' "$work/content/maps/maps.txt" || fail "maps.txt no longer has the line 3-59 filler.txt"
"$build/tvkpack" pack "$work/content" "$work/game/gamedata" > "$work/pack.txt" 2>&1 || fail "pack: $(cat "$work/pack.txt")"
"$build/tvkpack" check "$work/game/gamedata" > "$work/check.txt" || fail "check: $(cat "$work/check.txt")"
"$build/tvkpack" info "$work/game/gamedata" | grep -q 'map 42: Template$' || fail "slot 42 does not hold the template"
cp "$build/tarvosk" "$work/game/"

# The view of a new game started with --warp on map N of the set in $work/game.
warp_view() {
    (cd "$work/game" && exec ./tarvosk --windowed --res 640 400 --configdir "$work/config" --warp "$1") &
    game_pid=$!
    wait_window && wait_play && shot "$2"
    stop_game
}
warp_view 43 "$work/template.png"
warp_view 44 "$work/filler.png"
panel=$(brightness "$work/template.png" 16x4+124+326)
[ "$panel" -gt 40 ] && [ "$panel" -lt 120 ] || fail "--warp 43: no status bar, the template map is not in play"
[ "$(changed_pixels "$work/template.png" "$work/filler.png")" -gt 20000 ] ||
    fail "--warp 43 shows the same view as the filler map in slot 43"

window_test_end
