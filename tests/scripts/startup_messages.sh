#!/bin/sh
# The real executable, started the way a player would, reports option errors
# and missing data through its capture files and ends with code 1. A copy of
# it, alone in a directory of its own, finds no data set beside itself either.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
copy_game
game="$work/bin/tarvosk"
captured="$work/bin"

run_game() { (cd "$work" && "$game" "$@" 2> "$work/console.txt"); }

run_game --help
[ $? -eq 1 ] || fail "--help should end with exit code 1"
head -n 1 "$captured/stdout.txt" | grep -qx 'Brannoc v1.7 (\$Revision\$)' || fail "--help text not captured in stdout.txt"
grep -q '^\[Brannoc\]$' "$work/console.txt" || fail "captured output not shown at exit"
[ -e "$captured/stderr.txt" ] && fail "an empty stderr.txt should be removed"

run_game --bits 15
[ $? -eq 1 ] || fail "--bits 15 should end with exit code 1"
head -n 1 "$captured/stdout.txt" | grep -qx 'Screen color depth must be 8, 16, 24, or 32!' || fail "--bits message missing"

run_game
[ $? -eq 1 ] || fail "missing data should end with exit code 1"
grep -q '^NO TARVOSK DATA FILES TO BE FOUND! Is the gamedata directory present at the executable location?$' "$captured/stdout.txt" ||
    fail "missing-data message not captured"
[ -d "$work/config" ] || fail "the configuration directory was not created"
[ -e "$work/config/config.tvk" ] && fail "no configuration may be written in the early phase"

run_game --configdir "$work/saves"
[ -d "$work/saves" ] || fail "--configdir directory was not created"

touch "$work/blocker"
run_game --configdir "$work/blocker/sub"
grep -q "^The configuration directory \"$work/blocker/sub/\" could not be created.$" "$captured/stdout.txt" ||
    fail "uncreatable configuration directory not reported"

# Started from another directory, the game in the build directory finds the
# data set beside itself and keeps its configuration in the current directory.
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && exec "$build/tarvosk") &
game_pid=$!
wait_for_menu || fail "the game started from another directory ended: $(cat "$build/stdout.txt" 2> /dev/null)"
stop_game
[ -d "$work/elsewhere/config" ] || fail "the configuration directory should be made in the current directory"
remove_captures
window_test_end
