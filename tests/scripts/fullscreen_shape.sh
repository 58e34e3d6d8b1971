#!/bin/sh
# Fullscreen on a 16:9 desktop under a window manager: the 16:10 picture fills
# the height, keeps its own shape and stands centred between black bars; Alt+Enter
# gives a window of the picture's size showing all of it, and Alt+Enter again
# the same centred fullscreen. A 640x400 game started fullscreen shows its
# whole picture, scaled up, in the same place.
xvfb_screen=1920x1080x24
. "$(dirname "$0")/window_lib"
window_test_begin "$@"
shot_window=root

command -v openbox >/dev/null || { echo "openbox is missing: tools/ensure_packages.sh test"; exit 1; }
# Openbox runs its start-up command once it manages windows. A window mapped
# while it is still starting may stay unmapped, and SDL waits for the map
# without a time limit: the game must only start after the command has run.
openbox --startup "touch $work/wm_ready" >"$work/openbox.log" 2>&1 &
wm_pid=$!
trap 'stop_game; kill $wm_pid 2>/dev/null; rm -rf "$work"' EXIT
wait_for 20 test -e "$work/wm_ready" || { fail "openbox did not start"; window_test_end; }

# A 1280x800 (or 640x400) picture on 1920x1080: 1728x1080 from x = 96.
LEFT=96
RIGHT=1824

start_fullscreen() {
    (cd "$build" && exec ./tarvosk --res "$1" "$2" --configdir "$work/config") &
    game_pid=$!
    wait_window
}

window_has_size() { [ "$(window_size)" = "$1" ]; }
wait_geometry() { wait_for 15 window_has_size "$1" || fail "the window is $(window_size), not $1"; }

# Prints what is wrong with the screenshot $1 of the whole screen, where the
# picture should stand between black bars left and right with its own edges
# (the menu's grey border) just inside them, top and bottom.
centring_faults() {
    [ "$(brightness "$1" "$((LEFT - 2))x1080+0+0")" -eq 0 ] || echo "the left bar is not black"
    [ "$(brightness "$1" "$((1920 - RIGHT - 2))x1080+$((RIGHT + 2))+0")" -eq 0 ] || echo "the right bar is not black"
    for corner in "$((LEFT + 8))x8+$((LEFT + 2))+2" "8x8+$((RIGHT - 10))+2" "$((LEFT + 8))x8+$((LEFT + 2))+1070" \
        "8x8+$((RIGHT - 10))+1070"; do
        [ "$(brightness "$1" "$corner")" -gt 0 ] || echo "the picture's corner $corner is black"
    done
}

# Prints what is wrong with the screenshot $1 of the whole screen, where the
# 1280x800 window should show its picture to all four corners.
window_faults() {
    set -- "$1" $(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left [XY]: *//p')
    for spot in "2 2" "1270 2" "2 790" "1270 790"; do
        x=$((${spot% *} + $2))
        y=$((${spot#* } + $3))
        [ "$(brightness "$1" "8x8+$x+$y")" -gt 0 ] || echo "the window's corner at $spot is black"
    done
}

# True once a screenshot of the whole screen ($1.png) has none of the faults
# the check $2 finds.
screen_passes() {
    shot_region "$work/$1.png" && [ -z "$($2 "$work/$1.png")" ]
}

# expect_screen <tag> <check>: waits for the screen to pass the check and
# reports the faults of the last screenshot when it never does.
expect_screen() {
    wait_for 15 screen_passes "$1" "$2" && return
    $2 "$work/$1.png" | while read -r fault; do echo "FAIL: $1: $fault"; done
    failures=$((failures + 1))
}

start_fullscreen 1280 800
wait_geometry 1920x1080
expect_screen fullscreen centring_faults

key alt+Return
wait_geometry 1280x800
expect_screen windowed window_faults

key alt+Return
wait_geometry 1920x1080
expect_screen fullscreen_again centring_faults
stop_game

start_fullscreen 640 400
wait_geometry 1920x1080
expect_screen small_fullscreen centring_faults

[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
