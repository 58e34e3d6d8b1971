#!/bin/sh
# Play as a player would, in a real window: a new game on the first map,
# turning left and back right, walking forward; then on the third map
# walking up to the door ahead and opening it with use; Alt+F4 quits.
# The screenshots must change as the keys say.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

# The turns and walks hold their keys for fixed times: how far the view turns
# or the player walks is what the checks measure.
start_game
new_game
shot "$work/start.png"

hold_key Left 0.4
wait_still
shot "$work/turned.png"
hold_key Right 0.4
wait_still
shot "$work/back.png"
turned=$(changed_pixels "$work/start.png" "$work/turned.png")
back=$(changed_pixels "$work/start.png" "$work/back.png")
[ "$turned" -gt 20000 ] || fail "turning left changed only $turned pixels"
[ "$back" -lt "$turned" ] || fail "turning back right should come closer to the start view ($back vs $turned pixels off)"

hold_key w 0.5
wait_still
shot "$work/forward.png"
[ "$(changed_pixels "$work/back.png" "$work/forward.png")" -gt 5000 ] || fail "walking forward did not change the view"

# The debug keys warp to the third map, whose start (24, 58) faces the
# gatehouse door at (24, 43) fifteen tiles north across the bailey
# (content/maps/map02.txt); running and walking into the closed door stops at it.
enable_debug_keys || fail "the debug keys did not come on"
debug_key w || fail "Tab+W did not ask for a level"
key 3 Return
wait_play
shot "$work/warped.png"
run_ahead 2.6
hold_key w 0.5
wait_still
shot "$work/at_door.png"
key space
wait_changed "$work/at_door.png" 10 20000
wait_still
shot "$work/door_open.png"
opened=$(changed_pixels "$work/at_door.png" "$work/door_open.png")
[ "$opened" -gt 20000 ] || fail "using the door changed only $opened pixels"

# Alt+F4 during play is a normal quit.
xdotool key alt+F4
wait_game_exit 15
code=$?
[ $code -eq 0 ] || fail "Alt+F4 should quit with exit code 0, got $code"
[ -f "$work/config/config.tvk" ] || fail "a normal quit writes the configuration"
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
