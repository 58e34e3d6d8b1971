#!/bin/sh
# A hang-up (the terminal closed) and a termination request end the running
# game like a quit through the menu: exit code 0 and the configuration
# written, within a few seconds.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"

for signal in HUP TERM; do
    rm -rf "$work/config"
    start_headless
    wait_for_menu || fail "SIG$signal: the game ended before the signal"
    kill -"$signal" "$game_pid"
    wait_game_exit 5
    code=$?
    if [ $code -eq 124 ]; then
        fail "SIG$signal: the game still runs 5 s after the signal"
        kill -KILL "$game_pid"
        wait "$game_pid"
        code=$?
        game_pid=""
    fi
    [ $code -eq 0 ] || fail "SIG$signal: exit code $code instead of 0"
    size=$(stat -c %s "$work/config/config.tvk" 2> /dev/null || echo 0)
    [ "$size" -eq 737 ] || fail "SIG$signal: the configuration holds $size bytes instead of 737"
done
remove_captures
window_test_end
