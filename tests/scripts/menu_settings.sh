#!/bin/sh
# The settings screens of the menu as a player uses them, and what the game
# keeps of them: the sound menu moves its mark to the chosen entry, the mouse
# sensitivity slider moves its knob, the view size is accepted, and a damaged
# saved game is refused with a message and the slot list comes back. After
# quitting, the configuration file holds the three choices.
. "$(dirname "$0")/window_lib"
window_test_begin "$@"
config="$work/config/config.tvk"

# Green pixels of the on/off mark of sound-menu entry $2 (marks at (72, 22 + 13i), drawn twice as large).
mark_green() {
    convert "$1" -crop 20x20+144+$(((22 + 13 * $2) * 2)) +repage -fx 'g > r + 0.15 ? 1 : 0' \
        -format '%[fx:int(w*h*mean)]' info:
}
# Colour in the middle of slider step $2 of the mouse-sensitivity screen.
knob_pixel() { pixel "$1" $(((70 + 20 * $2) * 2)) 204; }
config_byte() { od -An -tu1 -j"$1" -N1 "$config" | tr -d ' '; }

# Slot 3 holds a saved game cut off after a few bytes of its state.
mkdir -p "$work/config"
{ printf 'broken'; head -c 26 /dev/zero; printf 'XXXX'; } >"$work/config/savegam3.tvk"

start_game
shot "$work/menu.png"

key Down Return
wait_settled
shot "$work/sound.png"
[ "$(mark_green "$work/sound.png" 0)" -lt 5 ] || fail "sound effects \"None\" should start unmarked"
[ "$(mark_green "$work/sound.png" 2)" -gt 20 ] || fail "sound effects \"AdLib/Sound Blaster\" should start marked"
key Return
wait_settled
shot "$work/sound_none.png"
[ "$(mark_green "$work/sound_none.png" 0)" -gt 20 ] || fail "choosing \"None\" should mark it"
[ "$(mark_green "$work/sound_none.png" 2)" -lt 5 ] || fail "choosing \"None\" should unmark \"AdLib/Sound Blaster\""
key Escape
wait_settled

# Options, then the sixth entry: the mouse-sensitivity slider, from 5 to 7.
key Down Return
wait_settled
key Down Down Down Down Down Return
wait_settled
shot "$work/slider.png"
key Right Right
wait_settled
shot "$work/slider_moved.png"
[ "$(knob_pixel "$work/slider.png" 5)" != "$(knob_pixel "$work/slider.png" 7)" ] ||
    fail "the slider's knob should stand out at step 5"
[ "$(knob_pixel "$work/slider_moved.png" 7)" = "$(knob_pixel "$work/slider.png" 5)" ] ||
    fail "two steps right should move the knob to step 7"
key Return
wait_settled
key Escape
wait_settled

# Change View: four steps smaller, accepted.
key c Return
wait_settled
shot "$work/view_size.png"
key Down Down Down Down
wait_settled
shot "$work/view_smaller.png"
[ "$(changed_pixels "$work/view_size.png" "$work/view_smaller.png")" -gt 10000 ] || fail "the view-size preview did not shrink"
key Return
wait_settled

# Load Game, slot 3: the damaged file is refused and the slots come back.
key l Return
wait_settled
key Down Down Down
wait_settled
shot "$work/load_screen.png"
key Return
wait_settled
shot "$work/refused.png"
[ "$(changed_pixels "$work/load_screen.png" "$work/refused.png")" -gt 2000 ] || fail "loading a damaged save showed no message"
key Return
wait_settled
shot "$work/after_refusal.png"
[ "$(changed_pixels "$work/load_screen.png" "$work/after_refusal.png")" -lt 3000 ] ||
    fail "after the message the load screen should be back"
game_running || fail "a damaged saved game ended the program"
key Escape
wait_settled

key q Return
wait_settled
key y
wait_game_exit 15
code=$?
[ $code -eq 0 ] || fail "quitting should end with exit code 0, got $code"
effects=$(od -An -tu4 -j464 -N4 "$config" | tr -d ' ')
sensitivity=$(od -An -tu4 -j733 -N4 "$config" | tr -d ' ')
size=$(od -An -tu4 -j729 -N4 "$config" | tr -d ' ')
[ "$effects" = "0" ] || fail "sound effects switched off should be stored as 0, are '$effects'"
[ "$sensitivity" = "7" ] || fail "the mouse sensitivity should be stored as 7, is '$sensitivity'"
[ "$size" = "16" ] || fail "the view size four steps below 20 should be stored as 16, is '$size'"
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
