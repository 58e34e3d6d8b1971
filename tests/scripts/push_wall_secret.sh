#!/bin/sh
# A push-wall secret found and pushed, in a window: our campaign with the
# first map's start moved to face one of its push-walls (found in the map, so
# the test holds whatever the layout) and its enemies taken out. Use slides the wall away, which changes
# the middle of the view; once it has stopped, the view stays still.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

view_middle() { convert "$1" -crop 200x100+220+120 +repage "$2"; }

start_shortcut_game StartFacingAPushWall Up || window_test_end
wait_still
shot "$work/before.png"
key space
# The wall slides for a while, then the view holds still; it must stay so
# over the second after (the fixed pause is the time the check covers).
wait_changed "$work/before.png" 10 6000
wait_still
shot "$work/pushed.png"
sleep 1
shot "$work/later.png"
for s in before pushed later; do view_middle "$work/$s.png" "$work/${s}_mid.png"; done
moved=$(changed_pixels "$work/before_mid.png" "$work/pushed_mid.png")
still=$(changed_pixels "$work/pushed_mid.png" "$work/later_mid.png")
[ "$moved" -gt 6000 ] || fail "using the push-wall changed only $moved pixels of the view"
[ "$still" -lt $((moved / 4)) ] || fail "the view still changes after the push ($still pixels, $moved by the push)"

[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
stop_game
window_test_end
