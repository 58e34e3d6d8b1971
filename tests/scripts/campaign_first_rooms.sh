#!/bin/sh
# A player's first minute on each campaign map, in a real window: from the
# start through the first door into the first rooms. The outpost: north up
# the landing field to the palisade gate, through the courtyard to the hall's
# locked gate, which asks for a key. The barracks (warped to): east out of the
# entry hall into the main corridor and on to the parade ground's door. The
# keep: north across the bailey into the gatehouse and on into the great
# hall. Every door is opened with the use key and walked through; the guards'
# shots are kept from tinting the screenshots by invulnerability.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

# The runs and walks hold their keys for fixed times: the distances between
# the doors on the maps.
# Mean brightness (0..255) of the top band of the view: sky or ceiling.
top_brightness() { brightness "$1" 600x30+20+4; }
step=0
# Uses the door ahead: the middle of the view must change as its leaf slides away.
open_door() {
    step=$((step + 1))
    shot "$work/$step-closed.png"
    use_door
    shot "$work/$step-open.png"
    door_part "$work/$step-closed.png" "$work/$step-closed-mid.png"
    door_part "$work/$step-open.png" "$work/$step-open-mid.png"
    opened=$(changed_pixels "$work/$step-closed-mid.png" "$work/$step-open-mid.png")
    [ "$opened" -gt 8000 ] || fail "$1 did not open ($opened pixels changed)"
}
# Walks on: the view must change, and the top band shows sky outdoors and a ceiling indoors.
walk_into() {
    step=$((step + 1))
    shot "$work/$step-before.png"
    run_ahead "$2"
    wait_still
    shot "$work/$step-$1.png"
    moved=$(changed_pixels "$work/$step-before.png" "$work/$step-$1.png")
    [ "$moved" -gt 20000 ] || fail "walking into $1 did not change the view ($moved pixels)"
    top=$(top_brightness "$work/$step-$1.png")
    if [ "$3" = outdoors ]; then
        [ "$top" -gt 60 ] || fail "$1 should show the dusk sky, brightness $top"
    else
        [ "$(changed_pixels "$work/$step-$1.png" "$work/sky.png")" -gt 0 ] || fail "$1 looks like the sky view"
    fi
}
warp_to() {
    debug_key w || fail "Tab+W did not ask for a level"
    key "$1" Return
    wait_play
    wait_timer
    shot "$work/map$1.png"
    [ "$(changed_pixels "$work/map$1.png" "$work/$step-last.png")" -gt 50000 ] || fail "no warp to level $1"
}

start_game
new_game
invulnerable
shot "$work/sky.png"

# The outpost: north from the start to the gate (thirteen tiles).
run_ahead 2.4
open_door "the palisade gate"
walk_into courtyard 1.4 outdoors
hold_key w 0.8
wait_still
step=$((step + 1))
shot "$work/$step-locked.png"
key space
wait_for 10 play_message_shown "$work/$step-need-key.png" || fail "the hall's locked gate did not ask for a key"
[ "$(play_message_pixels "$work/$step-locked.png")" -lt 10 ] || fail "the key message showed before the gate was used"
key Return
wait_for 10 not play_message_shown "$work/$step-last.png" || fail "Return did not close the key message"

# The barracks: east from the entry hall to its door, the main corridor beyond.
warp_to 2
run_ahead 0.9
hold_key w 0.5
open_door "the entry hall's door"
walk_into "main corridor" 1.2 indoors
walk_into "the corridor's east end" 4.0 indoors
open_door "the parade ground's door"
walk_into "parade ground" 1.0 outdoors
shot "$work/$step-last.png"

# The keep: north across the bailey to the gatehouse, through it to the great hall.
warp_to 3
run_ahead 2.6
hold_key w 0.5
open_door "the gatehouse door"
walk_into gatehouse 1.0 indoors
hold_key w 0.8
open_door "the great hall's door"
walk_into "great hall" 1.2 indoors
game_running || fail "the game ended on the walk"

stop_game
[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
window_test_end
