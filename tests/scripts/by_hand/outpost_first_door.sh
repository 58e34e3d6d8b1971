#!/bin/sh
# Run by hand (tests/scripts/by_hand/outpost_first_door.sh BUILD_DIR): its
# changed-pixel thresholds for walking through the gate are not yet steady
# enough for the unattended suite.
# A new player's first minute on the outpost: from the start straight north
# up to the gate in the palisade. The closed gate
# stops the walk, the use key opens it, and walking on goes through it.
# Invulnerability without the red flash (debug keys, then Tab+G twice) keeps
# the guards' shots from tinting the screenshots.
. "$(dirname "$0")/../window_lib"
. "$(dirname "$0")/../play_lib"
window_test_begin "$@"

# The middle of the 3D view, where the gate fills the picture at close range.
view_middle() { convert "$1" -crop 200x100+220+80 +repage "$2"; }
# Mean of one colour channel (0..255) over a picture.
channel_mean() { convert "$1" -channel "$2" -separate -format '%[fx:int(255*mean)]' info:; }

start_game
new_game
invulnerable
shot "$work/start.png"

# The gate is thirteen tiles north of the start; running gets
# there before the outpost's dog does.
xdotool keydown Shift_L keydown w
sleep 2.4
xdotool keyup Shift_L
sleep 0.3
shot "$work/at_gate.png"
sleep 0.8
shot "$work/pushing.png"
xdotool keyup w
sleep 0.3
view_middle "$work/at_gate.png" "$work/at_gate_mid.png"
view_middle "$work/pushing.png" "$work/pushing_mid.png"
red=$(channel_mean "$work/at_gate_mid.png" R)
blue=$(channel_mean "$work/at_gate_mid.png" B)
[ "$red" -gt $((blue + 25)) ] || fail "up at the gate the view should be its brown planks (red $red, blue $blue)"
blocked=$(changed_pixels "$work/at_gate_mid.png" "$work/pushing_mid.png")
[ "$blocked" -lt 2000 ] || fail "the closed gate should stop the walk, the view still changed by $blocked pixels"

key space
sleep 1.5
shot "$work/opened.png"
view_middle "$work/opened.png" "$work/opened_mid.png"
opened=$(changed_pixels "$work/pushing_mid.png" "$work/opened_mid.png")
[ "$opened" -gt 8000 ] || fail "opening the gate changed only $opened pixels of the view's middle"

hold_key w 0.8
sleep 0.3
shot "$work/through.png"
view_middle "$work/through.png" "$work/through_mid.png"
walked=$(changed_pixels "$work/opened_mid.png" "$work/through_mid.png")
[ "$walked" -gt "$blocked" ] && [ "$walked" -gt 4000 ] ||
    fail "walking through the open gate should move the view ($walked pixels changed, $blocked when blocked)"

stop_game
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
