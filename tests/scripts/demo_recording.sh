#!/bin/sh
# Demo recording from the title loop, in a real window: after a game ended
# through the control panel's End Game, Tab held while the control panel is
# about to open again asks for a level; walking forward is
# recorded; the debug keys' warp ends the level and the demo is saved under
# the number typed. The file must hold a valid header, and the play screen
# must show the status bar with the face.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"
demo="$build/DEMO3.tvk"
rm -f "$demo"
trap 'stop_game; rm -rf "$work"; rm -f "$demo"' EXIT

# A game ended from the control panel (End Game) dies at once with no lives
# left and returns to the title loop, where Tab held records a demo.
# The prompt: black lettering on the dark grey field of its box.
prompt_shown() {
    shot "$work/prompt.png"
    prompt_text=$(convert "$work/prompt.png" -crop 230x24+116+134 +repage -fill white -opaque black -fill black +opaque white \
        -format '%[fx:int(w*h*mean)]' info:)
    prompt_field=$(convert "$work/prompt.png" -crop 230x24+116+134 +repage -fill white -opaque 'srgb(80,80,80)' \
        -fill black +opaque white -format '%[fx:int(w*h*mean)]' info:)
    [ "$prompt_text" -gt 400 ] && [ "$prompt_field" -gt 3000 ]
}

start_game
new_game
key_new_screen Escape
key_new_screen Down Down Down Down Down Down Return
key y
# Tab is pressed again and again, as a held key repeats, until the prompt is up.
(i=0; while [ ! -e "$work/prompt_up" ] && [ $i -lt 200 ]; do xdotool keydown Tab; sleep 0.1; i=$((i + 1)); done
    xdotool keyup Tab) &
presser=$!
wait_for 20 prompt_shown ||
    fail "no level prompt after the game ended ($prompt_text text and $prompt_field field pixels)"
: > "$work/prompt_up"
wait $presser

key 1 Return
wait_play
shot "$work/start.png"
# Walking forward for a fixed time is what the demo records.
hold_key w 1.5
wait_still
shot "$work/walked.png"
[ "$(changed_pixels "$work/start.png" "$work/walked.png")" -gt 5000 ] || fail "walking forward did not change the view"

# The status bar fills the bottom 80 lines at scale 2; the face sits at bar
# column 17 (x 272), rows 4 to 35 (y 328 to 391).
convert "$work/walked.png" -crop 48x64+272+328 "$work/face.png"
convert "$work/walked.png" -crop 48x64+16+328 "$work/bar_left.png"
[ "$(colour_count "$work/face.png")" -ge 4 ] || fail "no face in the status bar"
[ "$(changed_pixels "$work/face.png" "$work/bar_left.png")" -gt 500 ] || fail "the face place looks like the bare bar"

# The debug keys' warp ends the recorded level; the game then asks for the
# demo's number.
enable_debug_keys || fail "the debug keys did not come on"
debug_key w || fail "Tab+W did not ask for a level"
key_new_screen 1 Return
shot "$work/number_prompt.png"
key 3 Return
wait_for 15 test -s "$demo"
wait_settled

[ -f "$demo" ] || fail "no demo file DEMO3.tvk was written"
if [ -f "$demo" ]; then
    size=$(stat -c %s "$demo")
    map=$(od -An -tu1 -j0 -N1 "$demo" | tr -d ' ')
    length=$(od -An -tu2 -j1 -N2 --endian=little "$demo" | tr -d ' ')
    zero=$(od -An -tu1 -j3 -N1 "$demo" | tr -d ' ')
    [ "$map" = "0" ] || fail "the demo should be of map 0, header says $map"
    [ "$length" = "$size" ] || fail "the header length $length should be the file size $size"
    [ $(( (length - 4) % 4 )) -eq 0 ] || fail "the length $length is not 4 plus whole records"
    [ "$length" -gt 40 ] || fail "the demo holds too few frames ($length bytes)"
    [ "$zero" = "0" ] || fail "byte 3 of the header should be 0"
fi
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
