#!/bin/sh
# When the capture files cannot be made beside the executable (a directory it
# may not write to), every message still reaches the player's terminal: the
# option faults and the missing data set are shown there, with exit code 1.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
on_exit='chmod -R u+w "$work"'
copy_game
# The owner of a directory may be allowed to write to it anyway (root is):
# names taken by directories make the capture files impossible for anyone.
mkdir "$work/bin/stdout.txt" "$work/bin/stderr.txt"
chmod a-w "$work/bin"

# shown MESSAGE OPTION...: the game ends with code 1 and MESSAGE is on the terminal.
shown() {
    message="$1"
    shift
    (cd "$work" && timeout 20 "$work/bin/tarvosk" "$@" > "$work/terminal.txt" 2>&1)
    code=$?
    [ $code -eq 1 ] || fail "$*: exit code $code instead of 1"
    grep -qxF "$message" "$work/terminal.txt" || fail "$*: \"$message\" did not reach the terminal: $(cat "$work/terminal.txt")"
}

shown "Screen color depth must be 8, 16, 24, or 32!" --bits 15
grep -q '^Brannoc v1.7' "$work/terminal.txt" || fail "the help text did not reach the terminal"
shown "NO TARVOSK DATA FILES TO BE FOUND! Is the gamedata directory present at the executable location?" \
    --configdir "$work/config"
window_test_end
