#!/bin/sh
# A new player starts the game in a window, sees the menu and quits through
# it: the game ends normally and keeps its settings.
. "$(dirname "$0")/window_lib"
window_test_begin "$@"

start_game
shot "$work/menu.png"
[ "$(colour_count "$work/menu.png")" -gt 4 ] || fail "the menu screen looks empty"
top_left=$(pixel "$work/menu.png" 5 5)
[ "$top_left" != "srgb(0,0,0)" ] || fail "the menu background is black: the panel did not appear"

# Quit is the last main-menu entry, seven active entries down (Save Game is
# disabled before a game); the question is answered with Y.
key Down Down Down Down Down Down Down
key_new_screen Return
shot "$work/question.png"
[ "$(changed_pixels "$work/menu.png" "$work/question.png")" -gt 100 ] || fail "the quit question did not appear"
key y
wait_game_exit 15
code=$?
[ $code -eq 0 ] || fail "quitting through the menu should end with exit code 0, got $code"
size=$(stat -c %s "$work/config/config.tvk" 2>/dev/null || echo 0)
[ "$size" -eq 737 ] || fail "the configuration file should hold 737 bytes, holds $size"
[ -e "$build/stdout.txt" ] && fail "a normal quit with nothing printed leaves no stdout.txt"

window_test_end
