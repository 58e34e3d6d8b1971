#!/bin/sh
# The control panel plays its song through the FM emulator: with the disk
# audio driver the mixed stream of a few seconds in the menu is loud enough
# and never clipped, and moving the cursor (an effect each) keeps it running.
. "$(dirname "$0")/window_lib"
window_test_begin "$@"
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$work/stream.raw"

start_game
sleep 4
key Down Down Up
sleep 1
game_running || fail "the game ended in the menu"
stop_game

[ -s "$work/stream.raw" ] || fail "no audio stream was written"
stats=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/stream.raw" -n stat 2>&1)
rms=$(echo "$stats" | awk '/^RMS +amplitude/ {print $3}')
peak=$(echo "$stats" | awk '/^Maximum amplitude/ {print $3}')
awk -v r="$rms" 'BEGIN { exit !(r > 0.01) }' || fail "the menu is silent (RMS $rms)"
awk -v p="$peak" 'BEGIN { exit !(p < 0.999) }' || fail "the menu music clips (peak $peak)"
window_test_end
