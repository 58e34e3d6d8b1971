#!/bin/sh
# A new player's first minute on the outpost: from the start straight north
# up to the gate in the palisade. The closed gate
# stops the walk, the use key opens it, and walking on goes through it.
# Invulnerability without the red flash (debug keys, then Tab+G twice) keeps
# the guards' shots from tinting the screenshots. Snow falls and the weapon
# bobs while the player pushes: the view's middle never holds quite still,
# so "still" means fewer than 2000 of its 20000 pixels changed.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

# The middle of the 3D view, where the gate fills the picture at close range:
# middle_shot <name> takes $work/<name>.png and its middle $work/<name>_mid.png.
middle_shot() {
    shot "$work/$1.png"
    convert "$work/$1.png" -crop 200x100+220+80 +repage "$work/$1_mid.png"
}
# Mean of one colour channel (0..255) over a picture.
channel_mean() { convert "$1" -channel "$2" -separate -format '%[fx:int(255*mean)]' info:; }
shows_planks() { [ "$(channel_mean "$1" R)" -gt $(($(channel_mean "$1" B) + 25)) ]; }
middle_holds() {
    middle_shot before
    sleep 0.3
    middle_shot after
    [ "$(changed_pixels "$work/before_mid.png" "$work/after_mid.png")" -lt 2000 ]
}
walk_stopped_at_planks() { middle_holds && shows_planks "$work/after_mid.png"; }
gate_moved() { middle_shot opened && [ "$(changed_pixels "$work/pushing_mid.png" "$work/opened_mid.png")" -gt 8000 ]; }

start_game
new_game
invulnerable
shot "$work/start.png"

# The gate is thirteen tiles north of the start; running gets
# there before the outpost's dog does.
xdotool keydown Shift_L keydown w
wait_for 15 walk_stopped_at_planks || fail "the run north did not stop at the gate's brown planks"
xdotool keyup Shift_L
middle_shot at_gate
sleep 0.8
middle_shot pushing
xdotool keyup w
blocked=$(changed_pixels "$work/at_gate_mid.png" "$work/pushing_mid.png")
[ "$blocked" -lt 2000 ] || fail "the closed gate should stop the walk, the view still changed by $blocked pixels"

key space
wait_for 10 gate_moved ||
    fail "opening the gate changed only $(changed_pixels "$work/pushing_mid.png" "$work/opened_mid.png") pixels of the view's middle"
# Open all the way, the gate no longer moves.
wait_for 10 middle_holds || fail "the gate did not come to rest open"
middle_shot opened

hold_key w 0.8
middle_shot through
walked=$(changed_pixels "$work/opened_mid.png" "$work/through_mid.png")
[ "$walked" -gt "$blocked" ] && [ "$walked" -gt 4000 ] ||
    fail "walking through the open gate should move the view ($walked pixels changed, $blocked when blocked)"

stop_game
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
