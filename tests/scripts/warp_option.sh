#!/bin/sh
# --warp N starts a new game on map N at once, without the title and menus:
# map 1 shows the outpost as a new game from the menu does (dusk sky, bright
# snow, the status bar's grey panel), map 2 a play view of another map.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

panel_is_grey() {
    panel=$(brightness "$1" 16x4+124+326)
    [ "$panel" -gt 40 ] && [ "$panel" -lt 120 ]
}

start_game --warp 1
wait_play
shot "$work/map1.png"
stop_game
sky=$(brightness "$work/map1.png" 600x30+20+4)
snow=$(brightness "$work/map1.png" 120x30+20+280)
[ "$sky" -gt 70 ] && [ "$sky" -lt 170 ] || fail "--warp 1: the dusk sky should be mid grey, mean brightness is $sky"
[ "$snow" -gt $((sky + 40)) ] || fail "--warp 1: the snow ($snow) should be far brighter than the sky ($sky)"
panel_is_grey "$work/map1.png" || fail "--warp 1: no status bar, the game is not in play"

start_game --warp 2
wait_play
shot "$work/map2.png"
stop_game
panel_is_grey "$work/map2.png" || fail "--warp 2: no status bar, the game is not in play"
[ "$(changed_pixels "$work/map1.png" "$work/map2.png")" -gt 20000 ] || fail "--warp 2 shows the same view as --warp 1"

window_test_end
