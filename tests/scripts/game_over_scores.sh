#!/bin/sh
# The end of a game, in a real window: a new game ended at once through the
# control panel's End Game shows the high-score table (a score of 0 earns no
# place, so no name is asked), and the table is the one View Scores shows.
. "$(dirname "$0")/window_lib"
window_test_begin "$@"
grab() { timeout 20 import -window "$window" "$1" || fail "no screenshot $1 (the window is gone)"; }

start_game
key Return
key Up Return
sleep 4
grab "$work/play.png"
key Escape
sleep 2
key Down Down Down Down Down Down Return
sleep 1
key y
# The death sequence runs first (turning, the red fill, a wait of 100 tics).
sleep 7
grab "$work/game_over.png"
[ "$(changed_pixels "$work/play.png" "$work/game_over.png")" -gt 10000 ] || fail "no table after the game ended"

# Any key leaves the table for the control panel; V jumps to View Scores.
key space
sleep 2
grab "$work/menu.png"
[ "$(changed_pixels "$work/game_over.png" "$work/menu.png")" -gt 10000 ] || fail "the table did not give way to the menu"
key v Return
sleep 3
grab "$work/view_scores.png"
[ "$(changed_pixels "$work/game_over.png" "$work/view_scores.png")" -lt 200 ] ||
    fail "the table after the game differs from View Scores"
key Escape
stop_game
window_test_end
