#!/bin/sh
# Play as a player would, in a real window: a new game on the first map,
# turning left and back right, walking forward; then on the third map
# walking up to the door ahead and opening it with use; Alt+F4 quits.
# The screenshots must change as the keys say.
. "$(dirname "$0")/window_lib"
window_test_begin "$@"

start_game
key Return
key Up Return
sleep 4
shot "$work/start.png"

hold_key Left 0.4
sleep 0.5
shot "$work/turned.png"
hold_key Right 0.4
sleep 0.5
shot "$work/back.png"
turned=$(changed_pixels "$work/start.png" "$work/turned.png")
back=$(changed_pixels "$work/start.png" "$work/back.png")
[ "$turned" -gt 20000 ] || fail "turning left changed only $turned pixels"
[ "$back" -lt "$turned" ] || fail "turning back right should come closer to the start view ($back vs $turned pixels off)"

hold_key w 0.5
sleep 0.5
shot "$work/forward.png"
[ "$(changed_pixels "$work/back.png" "$work/forward.png")" -gt 5000 ] || fail "walking forward did not change the view"

# The debug keys (Backspace + left Shift + left Alt) warp to the third map
# (Tab + W), whose start (24, 58) faces the gatehouse door at (24, 43) fifteen
# tiles north across the bailey (content/maps/map02.txt); running and walking
# into the closed door stops at it.
xdotool keydown BackSpace keydown Shift_L keydown Alt_L
sleep 0.6
xdotool keyup Alt_L keyup Shift_L keyup BackSpace
sleep 1
key Return
sleep 1
xdotool keydown Tab
sleep 0.3
key w
xdotool keyup Tab
sleep 1
key 3 Return
sleep 4
shot "$work/warped.png"
xdotool keydown Shift_L keydown w
sleep 2.6
xdotool keyup Shift_L keyup w
hold_key w 0.5
sleep 0.5
shot "$work/at_door.png"
key space
sleep 2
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
