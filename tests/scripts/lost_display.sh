#!/bin/sh
# When the X server goes away under a running game, the game ends within two
# seconds with a line on the terminal, instead of waiting on the dead display.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
server=""
on_exit='[ -n "$server" ] && kill "$server" 2> /dev/null'

# A server of this test's own, so it can be taken away; the game opens its
# window there.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 > /dev/null 2>&1 &
server=$!
wait_for 10 test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
[ "$DISPLAY" != ":" ] || { echo "FAIL: no X server"; exit 1; }
unset SDL_VIDEODRIVER

(cd "$build" && exec ./tarvosk --windowed --res 640 400 --configdir "$work/config" > "$work/terminal.txt" 2>&1) &
game_pid=$!
wait_window
kill "$server"
wait "$server" 2> /dev/null
server=""
if wait_for 2 not game_running; then
    wait "$game_pid"
    code=$?
    [ $code -eq 1 ] || fail "exit code $code instead of 1"
    grep -q '^The connection to the display was lost.$' "$work/terminal.txt" || fail "no message on the terminal"
else
    fail "the game still runs 2 s after the display went away"
    kill -KILL "$game_pid"
fi
game_pid=""
remove_captures
window_test_end
