#!/bin/sh
# Run by hand (tests/scripts/by_hand/signon_screen.sh BUILD_DIR): it races the
# start-up on purpose and is too timing-dependent for the unattended suite.
# The first thing a player sees: a 1280 x 800 window titled "Tarvosk 3D"
# showing the sign-on picture enlarged four times, pixel for pixel.
. "$(dirname "$0")/../window_lib"
window_test_begin "$@"

source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
picture=""
for candidate in "$source_dir/content/pictures/signon.bmp" "$source_dir/content/signon.bmp"; do
    [ -f "$candidate" ] && { picture=$candidate; break; }
done
[ -n "$picture" ] || { fail "no sign-on picture source"; window_test_end; }

# The title area (the top 70 of 200 rows) stays as the picture has it; the
# rows below receive the level bars, device indicators and status line.
region=1280x280+0+0
convert "$picture" -filter point -resize 400% -crop $region +repage "$work/expected.png"

# The sign-on stays up only while the game starts, so the game runs in short
# slices from its first moment and is frozen for every look at its window.
(cd "$build" && exec ./tarvosk --windowed --res 1280 800 --configdir "$work/config") &
game_pid=$!
kill -STOP "$game_pid"
trap 'kill -CONT "$game_pid" 2>/dev/null; stop_game; rm -rf "$work"' EXIT
run_slice() { kill -CONT "$game_pid"; sleep 0.01; kill -STOP "$game_pid"; }

window=""
found=0
slices=0
while [ $slices -lt 400 ] && [ $found -eq 0 ] && game_running; do
    run_slice
    slices=$((slices + 1))
    if [ -z "$window" ]; then
        window=$(xdotool search --name '^Tarvosk 3D$' 2>/dev/null | head -n 1)
        [ -n "$window" ] || continue
        geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
        [ "$geometry" = "1280x800" ] || fail "the window is $geometry, not 1280x800"
    fi
    import -window "$window" -crop $region +repage "$work/shot.png" 2>/dev/null &&
        [ "$(changed_pixels "$work/shot.png" "$work/expected.png")" = "0" ] && found=1
done
[ -n "$window" ] || fail "no window titled \"Tarvosk 3D\" appeared"
[ $found -eq 1 ] || fail "the window never showed the sign-on picture enlarged four times"

kill -CONT "$game_pid"
window_test_end
