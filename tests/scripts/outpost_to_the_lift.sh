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

# The key-1 box of the status bar (bar column 30, row 4; drawn twice as large).
key_box() { convert "$1" -crop 16x16+480+328 +repage "$2"; }
# The level-completed screen has counted its last line, the treasure ratio
# (its number left of the per cent sign), once that number shows.
all_counted() { shot_region "$work/.ratio.png" 24x32+564+288 && [ "$(colour_count "$work/.ratio.png")" -gt 1 ]; }
# Return goes on from the level-completed screen. The game forgets a key
# pressed while the last ratio's sound plays, which no picture shows the end
# of: Return is pressed again (twice at most) while the screen stays as it is.
leave_completed_screen() {
    for _ in 1 2 3; do
        key Return
        wait_changed "$work/completed.png" 3 100000 && return 0
    done
    return 1
}
no_clipping() {
    debug_key n || fail "Tab+N showed no message"
    key_to_play Return
}

start_game
new_game
invulnerable

# The runs and walks hold their keys for fixed times: the distances between
# the doors on the map.
# Up to the outer gate and through it.
run_ahead 2.4
use_door

# Across the yard to the locked gate of the hall, where play waits with its
# message for a key.
no_clipping
run_ahead 1.58
no_clipping
hold_key w 1.0
wait_still
shot "$work/locked.png"
key space
wait_for 10 play_message_shown "$work/locked_used.png" || fail "the locked gate did not ask for a key"
door_part "$work/locked.png" "$work/locked_mid.png"
door_part "$work/locked_used.png" "$work/locked_used_mid.png"
refused=$(changed_pixels "$work/locked_mid.png" "$work/locked_used_mid.png")

debug_key k || fail "Tab+K did not ask for a key"
key_to_play 1 Return
shot "$work/with_key.png"
key_box "$work/locked.png" "$work/no_key_box.png"
key_box "$work/with_key.png" "$work/key_box.png"
[ "$(changed_pixels "$work/no_key_box.png" "$work/key_box.png")" -gt 40 ] || fail "the status bar shows no key after taking one"
use_door
shot "$work/unlocked.png"
door_part "$work/unlocked.png" "$work/unlocked_mid.png"
opened=$(changed_pixels "$work/locked_used_mid.png" "$work/unlocked_mid.png")
[ "$opened" -gt 8000 ] || fail "the key did not open the locked gate ($opened pixels changed)"
[ "$refused" -lt $((opened / 4)) ] || fail "the locked gate opened without a key ($refused pixels changed, $opened with it)"

# Through the hall to the lift's door, into the lift, east to its switch.
no_clipping
run_ahead 0.78
no_clipping
hold_key w 0.6
use_door
hold_key w 0.6
hold_key d 0.4
hold_key Right 0.8
wait_still
shot "$work/switch.png"
key space
wait_for 20 all_counted || fail "the level-completed screen did not count to its last line"
shot "$work/completed.png"
[ "$(changed_pixels "$work/switch.png" "$work/completed.png")" -gt 100000 ] || fail "the lift's switch did not end the level"
leave_completed_screen
wait_play
wait_timer
shot "$work/next_map.png"
[ "$(changed_pixels "$work/completed.png" "$work/next_map.png")" -gt 50000 ] || fail "no new map after the level-completed screen"
key_box "$work/next_map.png" "$work/next_key_box.png"
[ "$(changed_pixels "$work/no_key_box.png" "$work/next_key_box.png")" -lt 10 ] || fail "the next map should start without keys"
game_running || fail "the game ended on the way to the next map"

stop_game
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
