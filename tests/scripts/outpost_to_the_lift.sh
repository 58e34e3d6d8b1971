#!/bin/sh
# The outpost from its start to the lift, on the straight line north through
# the gate, the locked gate of the inner hall and the lift's door: the locked
# gate stays shut without a key and opens with one (the key shows in the
# status bar), the lift's switch faced from the west ends the level with the
# level-completed screen, and a key press goes on to the next map with the keys
# taken away. The guarded yards are crossed with the debug keys' no-clipping
# (switched off before every door), invulnerable and without the red flash.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

view_middle() { convert "$1" -crop 200x100+220+80 +repage "$2"; }
# The key-1 box of the status bar (bar column 30, row 4; drawn twice as large).
key_box() { convert "$1" -crop 16x16+480+328 +repage "$2"; }
run_north() { xdotool keydown Shift_L keydown w; sleep "$1"; xdotool keyup Shift_L keyup w; sleep 0.3; }
no_clipping() { debug_key n; key Return; }

start_game
new_game
invulnerable

# Up to the outer gate and through it.
run_north 2.4
key space
sleep 1

# Across the yard to the locked gate of the hall.
no_clipping
run_north 1.58
no_clipping
hold_key w 1.0
sleep 0.3
shot "$work/locked.png"
key space
sleep 1.5
shot "$work/locked_used.png"
view_middle "$work/locked.png" "$work/locked_mid.png"
view_middle "$work/locked_used.png" "$work/locked_used_mid.png"
refused=$(changed_pixels "$work/locked_mid.png" "$work/locked_used_mid.png")

debug_key k
key 1 Return
sleep 0.5
shot "$work/with_key.png"
key_box "$work/locked.png" "$work/no_key_box.png"
key_box "$work/with_key.png" "$work/key_box.png"
[ "$(changed_pixels "$work/no_key_box.png" "$work/key_box.png")" -gt 40 ] || fail "the status bar shows no key after taking one"
key space
sleep 1.5
shot "$work/unlocked.png"
view_middle "$work/unlocked.png" "$work/unlocked_mid.png"
opened=$(changed_pixels "$work/locked_used_mid.png" "$work/unlocked_mid.png")
[ "$opened" -gt 8000 ] || fail "the key did not open the locked gate ($opened pixels changed)"
[ "$refused" -lt $((opened / 4)) ] || fail "the locked gate opened without a key ($refused pixels changed, $opened with it)"

# Through the hall to the lift's door, into the lift, east to its switch.
no_clipping
run_north 0.78
no_clipping
hold_key w 0.6
key space
sleep 1.5
hold_key w 0.6
hold_key d 0.4
hold_key Right 0.8
sleep 0.3
shot "$work/switch.png"
key space
sleep 3
shot "$work/completed.png"
[ "$(changed_pixels "$work/switch.png" "$work/completed.png")" -gt 100000 ] || fail "the lift's switch did not end the level"
key Return
sleep 4
shot "$work/next_map.png"
[ "$(changed_pixels "$work/completed.png" "$work/next_map.png")" -gt 50000 ] || fail "no new map after the level-completed screen"
key_box "$work/next_map.png" "$work/next_key_box.png"
[ "$(changed_pixels "$work/no_key_box.png" "$work/next_key_box.png")" -lt 10 ] || fail "the next map should start without keys"
game_running || fail "the game ended on the way to the next map"

stop_game
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
