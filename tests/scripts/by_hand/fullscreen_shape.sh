#!/bin/sh
# Run by hand (tests/scripts/by_hand/fullscreen_shape.sh BUILD_DIR): under the
# window manager the fullscreen window sometimes stays black for the whole
# wait on a busy machine, so it is not yet steady enough for the suite.
# Fullscreen on a 16:9 desktop under a window manager: the 16:10 picture fills
# the height, keeps its own shape and stands centred between black bars; Alt+Enter
# gives a window of the picture's size showing all of it, and Alt+Enter again
# the same centred fullscreen. A 640x400 game started fullscreen shows its
# whole picture, scaled up, in the same place.
if [ -z "${TVK_UNDER_XVFB:-}" ]; then
    TVK_UNDER_XVFB=1 exec xvfb-run -a -s '-screen 0 1920x1080x24' "$0" "$@"
fi
. "$(dirname "$0")/../window_lib"
window_test_begin "$@"
shot_window=root

command -v openbox >/dev/null || { echo "openbox is missing: tools/ensure_packages.sh test"; exit 1; }
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
trap 'stop_game; kill $wm_pid 2>/dev/null; rm -rf "$work"' EXIT
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window || [ $i -ge 100 ]; do
    sleep 0.1
    i=$((i + 1))
done

# A 1280x800 (or 640x400) picture on 1920x1080: 1728x1080 from x = 96.
LEFT=96
RIGHT=1824

# Mean brightness (0..255) of a region of a screenshot.
brightness() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:int(255*mean)]' info:; }

start_fullscreen() {
    (cd "$build" && exec ./tarvosk --res "$1" "$2" --configdir "$work/config") &
    game_pid=$!
    wait_window
}

# Waits up to ten seconds for the game's window to reach a size.
wait_geometry() {
    i=0
    while [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" != "$1" ] && [ $i -lt 100 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    sleep 1
}

# The whole screen: black bars left and right of the picture, the picture's
# own edges (the menu's grey border) just inside them, top and bottom.
check_centred() {
    tag=$1
    import -window root "$work/$tag.png"
    [ "$(brightness "$work/$tag.png" "$((LEFT - 2))x1080+0+0")" -eq 0 ] || fail "$tag: the left bar is not black"
    [ "$(brightness "$work/$tag.png" "$((1920 - RIGHT - 2))x1080+$((RIGHT + 2))+0")" -eq 0 ] ||
        fail "$tag: the right bar is not black"
    for corner in "$((LEFT + 8))x8+$((LEFT + 2))+2" "8x8+$((RIGHT - 10))+2" "$((LEFT + 8))x8+$((LEFT + 2))+1070" \
        "8x8+$((RIGHT - 10))+1070"; do
        [ "$(brightness "$work/$tag.png" "$corner")" -gt 0 ] || fail "$tag: the picture's corner $corner is black"
    done
}

start_fullscreen 1280 800
wait_geometry 1920x1080
check_centred fullscreen

key alt+Return
wait_geometry 1280x800
shot "$work/windowed.png"
for spot in "8x8+2+2" "8x8+1270+2" "8x8+2+790" "8x8+1270+790"; do
    [ "$(brightness "$work/windowed.png" "$spot")" -gt 0 ] || fail "the window's corner $spot is black"
done

key alt+Return
wait_geometry 1920x1080
check_centred fullscreen_again
stop_game

start_fullscreen 640 400
wait_geometry 1920x1080
check_centred small_fullscreen

[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
