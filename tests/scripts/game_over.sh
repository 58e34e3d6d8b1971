#!/bin/sh
# Dying with no lives left, after the menu was opened during the game: the
# view is filled red, the game ends, and the main menu is the one before a
# game again ("Save Game" disabled, "View Scores" and "Readme" back).
# The debug keys' Tab+H hurts the player 16 points at a time.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

# Pixels in the text colour of a normal menu entry in the row of main-menu
# entry $2 (entries 13 units apart from y 55, drawn twice as large).
normal_text_pixels() {
    convert "$1" -crop 220x22+190+$(((55 + 13 * $2) * 2)) +repage -fill black +opaque 'srgb(157,157,157)' \
        -fill white -opaque 'srgb(157,157,157)' -format '%[fx:int(w*h*mean)]' info:
}
# Share (0..100) of the 3D view's pixels whose red clearly outweighs green and blue.
red_share() {
    convert "$1" -crop 640x320+0+0 +repage -fx 'r > g + 0.3 && r > b + 0.3 ? 1 : 0' -format '%[fx:int(100*mean)]' info:
}

start_game
new_game
key Escape
sleep 2
shot "$work/game_menu.png"
[ "$(normal_text_pixels "$work/game_menu.png" 4)" -gt 100 ] || fail "during a game \"Save Game\" should be enabled"
key b Return
sleep 2
# At this difficulty a hurt takes twice 16 points: the fourth one kills, or an
# earlier one after a guard's shot. The view is watched closely from the
# first hurt on, and hurts stop once it is red; should a key press be lost
# (the debug keys' combination or a hurt), the round is tried again while the
# game still plays. No key may be held when the menu opens after the game
# (Tab then would start a demo recording).
watch_red() {
    i=0
    while [ "$red" -le 60 ] && [ $i -lt "$1" ]; do
        sleep 0.2
        shot "$work/dying.png"
        red=$(red_share "$work/dying.png")
        i=$((i + 1))
    done
}
red=0
round=0
while [ "$red" -le 60 ] && [ $round -lt 3 ]; do
    round=$((round + 1))
    enable_debug_keys
    for _ in 1 2 3 4; do
        [ "$red" -le 60 ] || break
        xdotool keydown Tab
        sleep 0.3
        key h
        xdotool keyup Tab
        watch_red 3
    done
    watch_red 15
done
[ "$red" -gt 60 ] || fail "the death should fill the view with red"

sleep 12
shot "$work/menu_after.png"
[ "$(normal_text_pixels "$work/menu_after.png" 3)" -gt 100 ] || fail "the main menu did not come back after the game ended"
[ "$(normal_text_pixels "$work/menu_after.png" 4)" -eq 0 ] || fail "after the game ended \"Save Game\" should be disabled"
key s s
sleep 0.5
key Return
sleep 2
shot "$work/after_s.png"
[ -e "$work/config/savegam0.tvk" ] && fail "a slot was written after the game ended"
game_running || fail "the game ended after the game over"

stop_game
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
