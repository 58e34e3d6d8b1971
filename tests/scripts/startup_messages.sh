#!/bin/sh
# The real executable, started the way a player would, reports option errors
# and missing data through its capture files and ends with code 1.
set -u
build=$(cd "$1" && pwd)
game="$build/tarvosk"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run_game() {
    (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" "$@" 2> "$work/console.txt")
}

run_game --help
[ $? -eq 1 ] || fail "--help should end with exit code 1"
head -n 1 "$build/stdout.txt" | grep -qx 'Brannoc v1.7 (\$Revision\$)' || fail "--help text not captured in stdout.txt"
grep -q '^\[Brannoc\]$' "$work/console.txt" || fail "captured output not shown at exit"
[ -e "$build/stderr.txt" ] && fail "an empty stderr.txt should be removed"

run_game --bits 15
[ $? -eq 1 ] || fail "--bits 15 should end with exit code 1"
head -n 1 "$build/stdout.txt" | grep -qx 'Screen color depth must be 8, 16, 24, or 32!' || fail "--bits message missing"

run_game
[ $? -eq 1 ] || fail "missing data should end with exit code 1"
grep -q '^NO TARVOSK DATA FILES TO BE FOUND! Is the gamedata directory present at the executable location?$' "$build/stdout.txt" ||
    fail "missing-data message not captured"
[ -d "$work/config" ] || fail "the configuration directory was not created"
[ -e "$work/config/config.tvk" ] && fail "no configuration may be written in the early phase"

run_game --configdir "$work/saves"
[ -d "$work/saves" ] || fail "--configdir directory was not created"

touch "$work/blocker"
run_game --configdir "$work/blocker/sub"
grep -q "^The configuration directory \"$work/blocker/sub/\" could not be created.$" "$build/stdout.txt" ||
    fail "uncreatable configuration directory not reported"

rm -f "$build/stdout.txt" "$build/stderr.txt"
[ $failures -eq 0 ] && echo "startup messages: all passed"
exit $failures
