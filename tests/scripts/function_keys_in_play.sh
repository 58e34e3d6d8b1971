#!/bin/sh
# The function keys during play, as a player uses them: F2 saves into slot 0
# under a typed name, F8 then saves there again at once, F9 asks and loads that
# slot back (the view returns to where the game was saved, the status bar
# shows the weapon), F7 ends the game and leaves "Save Game" disabled in the
# menu; in a second game F10 quits.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"
save="$work/config/savegam0.tvk"

# The 3D view without the status bar (640 x 400 window, bar 80 rows high).
view_part() { convert "$1" -crop 640x320+0+0 +repage "$2"; }
not_saved_again() { ! cmp -s "$save" "$work/first_save"; }

start_game
new_game
invulnerable
shot "$work/play.png"

key_new_screen F2
shot "$work/save_screen.png"
[ "$(changed_pixels "$work/play.png" "$work/save_screen.png")" -gt 100000 ] || fail "F2 did not open the save screen"
key Return
key f k e y s Return
wait_for 15 test -f "$save" || fail "F2 and a name saved nothing in slot 0"
name=$(head -c 32 "$save" 2>/dev/null | tr -d '\000')
[ "$name" = "fkeys" ] || fail "slot 0 should be named fkeys, is '$name'"
cp "$save" "$work/first_save"

wait_play
wait_timer
key F8
wait_for 15 not_saved_again || fail "F8 after a save should save the game again into slot 0"
wait_still
shot "$work/quick_saved.png"
name=$(head -c 32 "$save" 2>/dev/null | tr -d '\000')
[ "$name" = "fkeys" ] || fail "the quick save should keep the slot's name, it is '$name'"

hold_key Left 0.6
wait_still
shot "$work/turned.png"
key_new_screen F9
shot "$work/question.png"
[ "$(changed_pixels "$work/turned.png" "$work/question.png")" -gt 1000 ] || fail "F9 did not ask before loading"
key_to_play y
wait_still
shot "$work/quick_loaded.png"
view_part "$work/quick_saved.png" "$work/saved_view.png"
view_part "$work/turned.png" "$work/turned_view.png"
view_part "$work/quick_loaded.png" "$work/loaded_view.png"
back=$(changed_pixels "$work/saved_view.png" "$work/loaded_view.png")
away=$(changed_pixels "$work/turned_view.png" "$work/loaded_view.png")
[ "$back" -lt "$away" ] || fail "after F9 the view ($back pixels off the saved one) should be closer to it than to the turned one ($away)"
# The quick load switches the minimap off; its box in the status bar shows the weapon again.
weapon=$(convert "$work/quick_loaded.png" -crop 88x40+512+336 +repage -colorspace Gray -format '%[fx:int(255*maxima)]' info:)
[ "$weapon" -gt 100 ] || fail "after F9 the status bar's weapon box is empty (brightest pixel $weapon)"

key_new_screen F7
key y
wait_for 60 main_menu_shown "$work/menu_after_end.png" || fail "after F7 the main menu did not come back"
wait_settled
shot "$work/menu_after_end.png"
[ "$(menu_entry_pixels "$work/menu_after_end.png" 4)" -eq 0 ] || fail "after F7 ended the game \"Save Game\" should be disabled"

key n
key_new_screen Return
key Return
wait_play
key_new_screen F10
key y
wait_game_exit 15
code=$?
[ $code -eq 0 ] || fail "F10 and Y during play should quit with exit code 0, got $code"

[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
