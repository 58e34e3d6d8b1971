#!/bin/sh
# The end of a game, in a real window: a new game ended at once through the
# control panel's End Game shows the high-score table (a score of 0 earns no
# place, so no name is asked), and the table is the one View Scores shows.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

table_up() { grab "$work/game_over.png" && [ "$(score_rows_shown "$work/game_over.png")" -eq 7 ]; }

start_game
new_game
grab "$work/play.png"
key Escape
wait_settled
key Down Down Down Down Down Down Return
wait_settled
key y
# The death sequence runs first (turning, the red fill, a wait of 100 tics).
wait_for 30 table_up
wait_settled
grab "$work/game_over.png"
[ "$(score_rows_shown "$work/game_over.png")" -eq 7 ] || fail "no table after the game ended"

# Any key leaves the table for the control panel; V jumps to View Scores.
key space
wait_for 15 screen_differs "$work/game_over.png" 10000
wait_settled
grab "$work/menu.png"
[ "$(menu_entry_pixels "$work/menu.png" 0)" -gt 100 ] && [ "$(score_rows_shown "$work/menu.png")" -eq 0 ] ||
    fail "the table did not give way to the menu"
key v Return
wait_for 15 screen_differs "$work/menu.png" 10000
wait_settled
grab "$work/view_scores.png"
[ "$(changed_pixels "$work/game_over.png" "$work/view_scores.png")" -lt 200 ] ||
    fail "the table after the game differs from View Scores"
key Escape
stop_game
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
