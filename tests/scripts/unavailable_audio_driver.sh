#!/bin/sh
# An audio driver that SDL does not have, named in SDL_AUDIODRIVER, leaves the
# game running silent instead of ending it at start-up.
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
cd "$build" || exit 1
rm -f stdout.txt
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no_such_driver ./tarvosk --configdir "$work/config" > /dev/null 2>&1 &
pid=$!
sleep 6
if kill -0 "$pid" 2> /dev/null; then
    kill -TERM "$pid"
    wait "$pid"
    code=$?
    [ $code -eq 0 ] || fail "the silent game did not quit normally (exit code $code)"
else
    wait "$pid"
    fail "the game ended at start-up with code $?: $(cat stdout.txt 2> /dev/null)"
fi
grep -q '^Unable to open audio: ' stdout.txt || fail "the missing driver was not reported"
grep -q '^Unable to init SDL' stdout.txt && fail "start-up stopped at SDL"
rm -f stdout.txt stderr.txt
[ $failures -eq 0 ] && echo "unavailable audio driver: passed"
exit $failures
