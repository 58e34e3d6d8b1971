#!/bin/sh
# Widescreen at 1920x1080 in a window: the menu is drawn at scale 5, centred,
# with its border colour filling the columns left and right of it; in play the
# view reaches both edges of the window (turning changes the strips beyond
# the 320x200 layout) above the centred status bar.
xvfb_screen=2048x1280x24
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

scale=5
left=160  # (1920 - 320 * 5) / 2
bar_top=$((1080 - 40 * scale))

start_game --widescreen --res 1920 1080
size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$size" = "1920x1080" ] || fail "the window for --widescreen --res 1920 1080 is $size"
shot "$work/menu.png"
border=$(pixel "$work/menu.png" $((left + 4 * scale)) $((4 * scale)))
[ "$border" != "srgb(0,0,0)" ] || fail "the menu's border is black at its top left"
for place in "0 0" "80 500" "159 990" "1760 0" "1840 500" "1919 990"; do
    set -- $place
    [ "$(pixel "$work/menu.png" "$1" "$2")" = "$border" ] || fail "the side of the menu at $1,$2 is not its border colour $border"
done
# The dark title band stands where the centred layout puts it, not at the window's left.
[ "$(brightness "$work/menu.png" "$((300 * scale))x$((8 * scale))+$((left + 10 * scale))+$((12 * scale))")" -lt 40 ] ||
    fail "the title band is not where the centred 320x200 layout puts it"
[ "$(brightness "$work/menu.png" "$((left - 20))x$((8 * scale))+0+$((12 * scale))")" -ge 40 ] ||
    fail "the title band runs into the side columns"

new_game
key Pause
shot "$work/play.png"
key Return
bar=$(brightness "$work/play.png" "$((300 * scale))x$((36 * scale))+$((left + 10 * scale))+$((bar_top + 2 * scale))")
view=$(brightness "$work/play.png" "$((300 * scale))x$((40 * scale))+$((left + 10 * scale))+$((bar_top - 44 * scale))")
[ "$bar" -lt "$view" ] || fail "the status bar ($bar) should be darker than the snow above it ($view)"
hold_key Left 0.4
key Pause
shot "$work/turned.png"
key Return
for strip in "0" "$((1920 - left))"; do
    crop="${left}x${bar_top}+${strip}+0"
    convert "$work/play.png" -crop "$crop" +repage "$work/play_strip.png"
    convert "$work/turned.png" -crop "$crop" +repage "$work/turned_strip.png"
    turned=$(changed_pixels "$work/play_strip.png" "$work/turned_strip.png")
    [ "$turned" -gt $((left * bar_top / 5)) ] || fail "turning changed only $turned pixels of the strip at x $strip"
done
stop_game

[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
