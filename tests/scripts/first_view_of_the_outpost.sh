#!/bin/sh
# The first view of a new game shows our outpost as a player sees it: a dusk sky across the top,
# much brighter snow underfoot, and the status bar's grey panel below (not the dark border).
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

start_game
new_game
shot "$work/view.png"

sky=$(brightness "$work/view.png" 600x30+20+4)
snow=$(brightness "$work/view.png" 120x30+20+280)
panel=$(brightness "$work/view.png" 16x4+124+326)
[ "$sky" -gt 70 ] && [ "$sky" -lt 170 ] || fail "the dusk sky over the outpost should be mid grey, mean brightness is $sky"
[ "$snow" -gt 170 ] || fail "the snow underfoot should be bright, mean brightness is $snow"
[ "$snow" -gt $((sky + 40)) ] || fail "the snow ($snow) should be far brighter than the sky ($sky)"
[ "$panel" -gt 40 ] && [ "$panel" -lt 120 ] || fail "the status bar panel should be mid grey, mean brightness is $panel"

stop_game
window_test_end
