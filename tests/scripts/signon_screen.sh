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

# The sign-on stays up only while the game starts. The game reads its
# configuration after it has shown the sign-on; a named pipe in place of the
# configuration file holds it there until the pipe is opened for writing.
mkdir -p "$work/config"
mkfifo "$work/config/config.tvk"
(cd "$build" && exec ./tarvosk --windowed --res 1280 800 --configdir "$work/config") &
game_pid=$!
held=1
release_game() {
    [ $held -eq 1 ] || return 0
    held=0
    timeout 10 sh -c ': > "$1"' sh "$work/config/config.tvk"
}
trap 'release_game; stop_game; rm -rf "$work"' EXIT

wait_for 30 find_window || fail "no window titled \"Tarvosk 3D\" appeared"
signon_shown() {
    find_window && shot_region "$work/shot.png" $region &&
        [ "$(changed_pixels "$work/shot.png" "$work/expected.png")" = "0" ]
}
wait_for 30 signon_shown || fail "the window never showed the sign-on picture enlarged four times"
[ "$(window_size)" = "1280x800" ] || fail "the window is $(window_size), not 1280x800"

# Given an empty configuration the game goes on with its defaults, and the
# sign-on gives way to the title.
release_game || fail "the game never read its configuration"
wait_changed "$work/expected.png" 30 0 $region || fail "the sign-on stayed after the configuration was read"
window_test_end
