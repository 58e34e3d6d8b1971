#!/bin/sh
# A player who starts the game from the desktop sees what it printed: a bad
# option ends the game with the help text in a message box titled "Brannoc",
# which closes with Return.
. "$(dirname "$0")/window_lib"
window_test_begin "$@"
unset TARVOSK_NO_MESSAGE_BOX

(cd "$build" && exec ./tarvosk --bits 15 2> "$work/console.txt") &
game_pid=$!
# The box's title is not one xdotool's name search finds; the window tree has it.
box_found() {
    box=$(xwininfo -root -tree | awk '/ "Brannoc": /{print $1; exit}')
    [ -n "$box" ]
}
box_drawn() { import -window "$box" "$work/box.png" 2> /dev/null && [ "$(colour_count "$work/box.png")" -gt 1 ]; }
wait_for 20 box_found || fail "no message box titled Brannoc appeared"
if [ -n "$box" ]; then
    wait_for 10 box_drawn || fail "the message box is empty"
    xdotool key --window "$box" Return
fi
wait_game_exit 15
code=$?
[ $code -eq 1 ] || fail "the bad option should end with exit code 1, got $code"
grep -q '^Screen color depth must be 8, 16, 24, or 32!$' "$work/console.txt" ||
    fail "the captured text was not printed on the terminal too"

window_test_end
