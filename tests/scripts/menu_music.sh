#!/bin/sh
# The control panel plays its song through the FM emulator: with the disk
# audio driver the mixed stream of a few seconds in the menu is the menu's
# own song (song 14, as fmrender plays it from the same data set), loud
# enough and never clipped, and moving the cursor (an effect each) keeps it
# running.
. "$(dirname "$0")/window_lib"
window_test_begin "$@"
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$work/stream.raw"

start_game
# Four seconds of the menu's sound before the cursor moves.
four_seconds_heard() { [ "$(wc -c < "$work/stream.raw" 2>/dev/null || echo 0)" -gt $((4 * 44100 * 4)) ]; }
wait_for 30 four_seconds_heard || fail "the audio stream did not grow"
key Down Down Up
game_running || fail "the game ended in the menu"
stop_game

[ -s "$work/stream.raw" ] || fail "no audio stream was written"
stats=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/stream.raw" -n stat 2>&1)
rms=$(echo "$stats" | awk '/^RMS +amplitude/ {print $3}')
peak=$(echo "$stats" | awk '/^Maximum amplitude/ {print $3}')
awk -v r="$rms" 'BEGIN { exit !(r > 0.01) }' || fail "the menu is silent (RMS $rms)"
awk -v p="$peak" 'BEGIN { exit !(p < 0.999) }' || fail "the menu music clips (peak $peak)"

"$build/fmrender" "$build/gamedata" $((261 + 14)) "$work/menu_song.wav" 3 44100 > /dev/null ||
    fail "fmrender could not play the menu song"
match=$(python3 "$(dirname "$0")/song_match.py" "$work/stream.raw" "$work/menu_song.wav" | cut -d' ' -f1)
awk -v m="$match" 'BEGIN { exit !(m > 0.9) }' || fail "the menu does not play its song (match $match)"
window_test_end
