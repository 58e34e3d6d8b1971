#!/bin/sh
# A hang-up (the terminal closed) and a termination request end the running
# game like a quit through the menu: exit code 0 and the configuration
# written, within a few seconds.
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$build" || exit 1

for signal in HUP TERM; do
    rm -rf "$work/config"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./tarvosk --configdir "$work/config" > /dev/null 2>&1 &
    pid=$!
    sleep 5
    kill -0 "$pid" 2> /dev/null || fail "SIG$signal: the game ended before the signal"
    kill -"$signal" "$pid"
    i=0
    while kill -0 "$pid" 2> /dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    if kill -0 "$pid" 2> /dev/null; then
        fail "SIG$signal: the game still runs 5 s after the signal"
        kill -KILL "$pid"
    fi
    wait "$pid"
    code=$?
    [ $code -eq 0 ] || fail "SIG$signal: exit code $code instead of 0"
    size=$(stat -c %s "$work/config/config.tvk" 2> /dev/null || echo 0)
    [ "$size" -eq 737 ] || fail "SIG$signal: the configuration holds $size bytes instead of 737"
done
rm -f stdout.txt stderr.txt
[ $failures -eq 0 ] && echo "quit signals: passed"
exit $failures
