#!/bin/sh
# When the X server goes away under a running game, the game ends within two
# seconds with a line on the terminal, instead of waiting on the dead display.
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
server=""
game=""
trap '[ -n "$game" ] && kill -KILL "$game" 2> /dev/null; [ -n "$server" ] && kill "$server" 2> /dev/null; rm -rf "$work"' EXIT

# A server of this test's own, so it can be taken away.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 > /dev/null 2>&1 &
server=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
display=":$(cat "$work/display")"
[ "$display" != ":" ] || { echo "FAIL: no X server"; exit 1; }

(cd "$build" && DISPLAY="$display" SDL_AUDIODRIVER=dummy exec ./tarvosk --windowed --res 640 400 \
    --configdir "$work/config" > "$work/terminal.txt" 2>&1) &
game=$!
window=$(DISPLAY="$display" timeout 30 xdotool search --sync --name '^Tarvosk 3D$' | head -n 1)
[ -n "$window" ] || fail "the game window did not appear"
sleep 2
kill "$server"
wait "$server" 2> /dev/null
server=""
i=0
while kill -0 "$game" 2> /dev/null && [ $i -lt 20 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 "$game" 2> /dev/null; then
    fail "the game still runs 2 s after the display went away"
else
    wait "$game"
    code=$?
    [ $code -eq 1 ] || fail "exit code $code instead of 1"
    grep -q '^The connection to the display was lost.$' "$work/terminal.txt" || fail "no message on the terminal"
fi
game=""
rm -f "$build/stdout.txt" "$build/stderr.txt"
[ $failures -eq 0 ] && echo "lost display: passed"
exit $failures
