#!/bin/sh
# The path a new player takes, in a real window: the menu, an option, a new
# game, a few steps, a save in slot 0 under a typed name, quitting; then a
# second start that reads the settings back and loads the saved game.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"
config="$work/config/config.tvk"
save="$work/config/savegam0.tvk"

start_game
grab "$work/menu.png"
[ "$(colour_count "$work/menu.png")" -gt 4 ] || fail "the control panel did not appear"

# Options: the first entry is the minimap, the second the crosshair.
key Down Down Return
wait_settled
key Down Return Escape
wait_settled

# The cursor stayed on Options: the letter N jumps to New Game; then the
# difficulty (the cursor starts on the hardest).
key n Return
wait_settled
grab "$work/difficulty.png"
[ "$(changed_pixels "$work/menu.png" "$work/difficulty.png")" -gt 1000 ] || fail "no difficulty screen"
key Up Return
wait_play
grab "$work/start.png"
[ "$(changed_pixels "$work/difficulty.png" "$work/start.png")" -gt 10000 ] || fail "the game did not start"
hold_key Left 0.6
hold_key w 0.8
wait_still
grab "$work/before_save.png"
[ "$(changed_pixels "$work/start.png" "$work/before_save.png")" -gt 10000 ] || fail "walking did not change the view"

# Escape opens the panel; entry 4 is Save Game, slot 0 gets a typed name.
key Escape
wait_settled
key Down Down Down Down Return
wait_settled
key Return
key n e w c o m e r Return
wait_for 15 test -f "$save"
[ -f "$save" ] || fail "no saved game in slot 0"
name=$(head -c 32 "$save" 2>/dev/null | tr -d '\000')
[ "$name" = "newcomer" ] || fail "slot 0 should be named newcomer, is '$name'"

key Escape
wait_settled
key y
wait_game_exit 15
code=$?
[ $code -eq 0 ] || fail "quitting should end with exit code 0, got $code"
[ "$(stat -c %s "$config" 2>/dev/null || echo 0)" -eq 737 ] || fail "the configuration should hold 737 bytes"
crosshair=$(od -An -tu1 -j477 -N1 "$config" | tr -d ' ')
[ "$crosshair" = "0" ] || fail "the crosshair switched off should be stored as 0, is '$crosshair'"

# Second start: the settings are read back; Load Game (entry 3) slot 0.
start_game
key Down Down Down Return
wait_settled
grab "$work/load_screen.png"
[ "$(changed_pixels "$work/menu.png" "$work/load_screen.png")" -gt 1000 ] || fail "no load screen"
key Return
wait_play
grab "$work/loaded.png"
back=$(changed_pixels "$work/before_save.png" "$work/loaded.png")
fresh=$(changed_pixels "$work/start.png" "$work/loaded.png")
[ "$back" -lt "$fresh" ] || fail "the loaded view ($back pixels off the saved one) should be closer to it than to a new start ($fresh)"

key Escape
wait_settled
key Escape
wait_settled
key y
wait_game_exit 15
code=$?
[ $code -eq 0 ] || fail "the second run should end with exit code 0, got $code"
crosshair=$(od -An -tu1 -j477 -N1 "$config" | tr -d ' ')
[ "$crosshair" = "0" ] || fail "the second run should have read the stored crosshair setting, wrote '$crosshair'"
# TVK_SHOTS=<directory> keeps the screenshots for a look.
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
