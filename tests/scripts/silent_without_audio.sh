#!/bin/sh
# Without a usable audio device the game starts silent and keeps running in
# the control panel, after printing why, instead of ending at start-up.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
remove_captures
# The disk driver starts, but its device cannot open a file in a missing directory.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/missing/stream.raw"
start_headless
wait_for_menu || fail "the game ended at start-up: $(cat "$build/stdout.txt" 2> /dev/null)"
stop_game
grep -q '^Unable to open audio: ' "$build/stdout.txt" || fail "the missing device was not reported"
grep -q 'DigiList' "$build/stdout.txt" && fail "start-up stopped at the digitized sounds"
remove_captures
window_test_end
