#!/bin/sh
# An audio driver that SDL does not have, named in SDL_AUDIODRIVER, leaves the
# game running silent instead of ending it at start-up.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
remove_captures
export SDL_AUDIODRIVER=no_such_driver
start_headless
if wait_for_menu; then
    kill -TERM "$game_pid"
    wait_game_exit 15 || fail "the silent game did not quit normally (exit code $?)"
else
    wait "$game_pid"
    fail "the game ended at start-up with code $?: $(cat "$build/stdout.txt" 2> /dev/null)"
    game_pid=""
fi
grep -q '^Unable to open audio: ' "$build/stdout.txt" || fail "the missing driver was not reported"
grep -q '^Unable to init SDL' "$build/stdout.txt" && fail "start-up stopped at SDL"
remove_captures
window_test_end
