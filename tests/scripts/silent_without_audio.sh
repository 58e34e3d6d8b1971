#!/bin/sh
# Without a usable audio device the game starts silent and keeps running in
# the control panel, after printing why, instead of ending at start-up.
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build" || exit 1
rm -f stdout.txt
# The disk driver starts, but its device cannot open a file in a missing directory.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/missing/stream.raw" ./tarvosk --configdir "$work/config" > "$work/console.txt" 2>&1 &
pid=$!
sleep 6
alive=0
kill -0 "$pid" 2> /dev/null && alive=1
kill "$pid" 2> /dev/null
wait "$pid" 2> /dev/null
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ $alive -eq 1 ] || fail "the game ended at start-up: $(cat stdout.txt 2> /dev/null)"
grep -q '^Unable to open audio: ' stdout.txt || fail "the missing device was not reported"
grep -q 'DigiList' stdout.txt && fail "start-up stopped at the digitized sounds"
rm -f stdout.txt stderr.txt
[ $failures -eq 0 ] && echo "silent without audio: passed"
exit $failures
