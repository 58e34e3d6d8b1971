#!/bin/sh
# The first thing a player sees: a 1280 x 800 window titled "Tarvosk 3D"
# showing the sign-on picture enlarged four times, pixel for pixel.
. "$(dirname "$0")/window_lib"
window_test_begin "$@"

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
picture=""
for candidate in "$source_dir/content/pictures/signon.bmp" "$source_dir/content/signon.bmp"; do
    [ -f "$candidate" ] && { picture=$candidate; break; }
done
[ -n "$picture" ] || { fail "no sign-on picture source"; window_test_end; }

# The title area (the top 70 of 200 rows) stays as the picture has it; the
# rows below receive the level bars, device indicators and status line.
region=1280x280+0+0
convert "$picture" -filter point -resize 400% -crop $region +repage "$work/expected.png"

(cd "$build" && exec ./tarvosk --windowed --res 1280 800 --configdir "$work/config") &
game_pid=$!
window=$(timeout 30 xdotool search --sync --name '^Tarvosk 3D$' | head -n 1)
[ -n "$window" ] || { fail "the game window did not appear"; window_test_end; }
kill -STOP "$game_pid"
trap 'kill -CONT "$game_pid" 2>/dev/null; stop_game; rm -rf "$work"' EXIT

geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1280x800" ] || fail "the window is $geometry, not 1280x800"

# The sign-on stays up only while the game starts, so the game runs in short
# slices and is frozen for every look at its window.
found=0
looks=0
while [ $looks -lt 200 ] && game_running; do
    import -window "$window" -crop $region +repage "$work/shot.png" 2>/dev/null
    if [ "$(changed_pixels "$work/shot.png" "$work/expected.png")" = "0" ]; then
        found=1
        break
    fi
    kill -CONT "$game_pid"
    sleep 0.01
    kill -STOP "$game_pid"
    looks=$((looks + 1))
done
[ $found -eq 1 ] || fail "the window never showed the sign-on picture enlarged four times"

kill -CONT "$game_pid"
window_test_end
