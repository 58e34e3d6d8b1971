#!/bin/sh
# The smallest and a large screen size, in a window: at 320x200 and at
# 1920x1200 the window has the size asked for, the menu fills it, a new game
# shows the status bar across the bottom 40 rows of 320x200 art (scaled), and
# turning redraws the view above it.
xvfb_screen=2048x1280x24
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

check_size() {
    width=$1
    height=$2
    scale=$((width / 320))
    tag="${width}x${height}"
    start_game --res "$width" "$height"
    size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$size" = "$tag" ] || fail "the window for --res $width $height is $size"
    shot "$work/menu_$tag.png"
    # The menu's grey border at the top left and the dark title band below it.
    [ "$(pixel "$work/menu_$tag.png" $((4 * scale)) $((4 * scale)))" != "srgb(0,0,0)" ] ||
        fail "$tag: the menu does not reach the window's top left"
    [ "$(brightness "$work/menu_$tag.png" "$((300 * scale))x$((8 * scale))+$((10 * scale))+$((12 * scale))")" -lt 40 ] ||
        fail "$tag: the title band is not where the 320x200 layout puts it"

    new_game
    key Pause
    wait_settled || fail "$tag: the paused game kept changing"
    shot "$work/play_$tag.png"
    key Return
    bar_top=$((height - 40 * scale))
    bar=$(brightness "$work/play_$tag.png" "$((300 * scale))x$((36 * scale))+$((10 * scale))+$((bar_top + 2 * scale))")
    view=$(brightness "$work/play_$tag.png" "$((300 * scale))x$((40 * scale))+$((10 * scale))+$((bar_top - 44 * scale))")
    [ "$bar" -lt "$view" ] || fail "$tag: the status bar ($bar) should be darker than the snow above it ($view)"
    hold_key Left 0.4
    key Pause
    wait_settled || fail "$tag: the paused game kept changing"
    shot "$work/turned_$tag.png"
    key Return
    crop="${width}x$((bar_top))+0+0"
    convert "$work/play_$tag.png" -crop "$crop" +repage "$work/play_view.png"
    convert "$work/turned_$tag.png" -crop "$crop" +repage "$work/turned_view.png"
    pixels=$((width * bar_top))
    turned=$(changed_pixels "$work/play_view.png" "$work/turned_view.png")
    [ "$turned" -gt $((pixels / 5)) ] || fail "$tag: turning changed only $turned of $pixels view pixels"
    convert "$work/play_$tag.png" -crop "${width}x$((40 * scale))+0+$bar_top" +repage "$work/play_bar.png"
    convert "$work/turned_$tag.png" -crop "${width}x$((40 * scale))+0+$bar_top" +repage "$work/turned_bar.png"
    bar_changed=$(changed_pixels "$work/play_bar.png" "$work/turned_bar.png")
    [ "$bar_changed" -lt $((width * 40 * scale / 5)) ] || fail "$tag: turning redrew the status bar ($bar_changed pixels)"
    stop_game
}

check_size 320 200
check_size 1920 1200

[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
