#!/bin/sh
# Dying with no lives left, after the menu was opened during the game: the
# view is filled red, the game ends, and the main menu is the one before a
# game again ("Save Game" disabled, "View Scores" and "Readme" back).
# The debug keys' Tab+H hurts the player 16 points at a time.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

# Share (0..100) of the 3D view, in blocks of 8x8 pixels, whose red clearly
# outweighs green and blue (averaged blocks keep the check quick enough to
# catch a red fill that lasts a second).
red_share() {
    convert "$1" -crop 640x320+0+0 +repage -scale 80x40! -fx 'r > g + 0.3 && r > b + 0.3 ? 1 : 0' \
        -format '%[fx:int(100*mean)]' info:
}
view_is_red() { shot "$work/dying.png" && [ "$(red_share "$work/dying.png")" -gt 60 ]; }

start_game
new_game
key Escape
wait_settled
shot "$work/game_menu.png"
[ "$(menu_entry_pixels "$work/game_menu.png" 4)" -gt 100 ] || fail "during a game \"Save Game\" should be enabled"
key b Return
wait_play
# At this difficulty a hurt takes twice 16 points: the fourth one kills, or an
# earlier one after a guard's shot. The red fill is watched for from before
# the first hurt, and hurts stop once it is seen; should a key press
# have been lost (the debug keys' combination or a hurt), the round is tried
# again while the game still plays. No key may be held when the menu opens
# after the game (Tab then would start a demo recording).
watch_for "$work/red_seen" view_is_red
round=0
while [ ! -e "$work/red_seen" ] && [ $round -lt 3 ]; do
    round=$((round + 1))
    enable_debug_keys
    for _ in 1 2 3 4; do
        [ -e "$work/red_seen" ] && break
        debug_key h
    done
    wait_for 4 test -e "$work/red_seen"
done
[ -e "$work/red_seen" ] || fail "the death should fill the view with red"

wait_for 60 main_menu_shown "$work/menu_after.png" || fail "the main menu did not come back after the game ended"
wait_settled
shot "$work/menu_after.png"
[ "$(menu_entry_pixels "$work/menu_after.png" 4)" -eq 0 ] || fail "after the game ended \"Save Game\" should be disabled"
key s s
key_new_screen Return
shot "$work/after_s.png"
[ -e "$work/config/savegam0.tvk" ] && fail "a slot was written after the game ended"
game_running || fail "the game ended after the game over"

stop_game
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
