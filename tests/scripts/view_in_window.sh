#!/bin/sh
# The 3D view of a level of our data set in a real window: a new game shows
# a textured scene with the crosshair and the minimap, and turning redraws it.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

start_game
new_game
shot "$work/view.png"

# 640 x 400: scale 2, the scene is the 640 x 320 area above the status bar.
convert "$work/view.png" -crop 640x320+0+0 +repage "$work/scene.png"
[ "$(colour_count "$work/scene.png")" -gt 24 ] || fail "the scene shows too few colours for a textured view"

# The crosshair: 2 x 2 blocks of palette colour 251 around the clear block at (320, 156).
red="$(pixel "$work/view.png" 320 154)"
[ "$red" = "$(pixel "$work/view.png" 320 158)" ] || fail "the crosshair's upper and lower blocks differ"
[ "$red" = "$(pixel "$work/view.png" 318 156)" ] || fail "the crosshair's left block is missing"
[ "$red" = "$(pixel "$work/view.png" 322 156)" ] || fail "the crosshair's right block is missing"
case "$red" in
    *"202,24,16"*) ;;
    *) fail "the crosshair should be colour 251 (202,24,16), is $red" ;;
esac
[ "$(pixel "$work/view.png" 320 156)" != "$red" ] || fail "the crosshair's centre should stay clear"

hold_key Left 0.6
wait_still
shot "$work/turned.png"
convert "$work/turned.png" -crop 640x320+0+0 +repage "$work/scene_turned.png"
[ "$(changed_pixels "$work/scene.png" "$work/scene_turned.png")" -gt 20000 ] || fail "turning did not redraw the view"

stop_game
window_test_end
