#!/bin/sh
# The kill replay after a boss dies, in a window: our campaign's first map
# with a warden as its only enemy, three tiles before the start in a corridor
# (placed where the map has one, so the test holds whatever the layout).
# Invulnerable and with the gatling gun the player holds the fire key until
# the view turns into the replay's title, "Let's see that again!" in large
# letters on the border colour; after it the replay plays in the view again.
# The title waits for a new key press; the fire key, Control, is a modifier,
# which the display does not repeat while it is held, so holding it through
# the title does not end it.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

start_shortcut_game StartFacingAWarden "Up Up" || window_test_end
invulnerable
# The cheat key (all weapons, more ammunition); its message waits for a key.
cheat() {
    xdotool keydown Tab
    sleep 0.3
    xdotool keydown i
    sleep 0.5
    xdotool keyup i keyup Tab
    key Return
}
# Two rounds of the cheat give ammunition enough for the whole fight.
cheat
cheat

# The title: the view above the caption is the plain dark border colour, the
# caption's rows (112..144 of the window) are brighter.
title_showing() {
    shot "$work/fight.png"
    above=$(brightness "$work/fight.png" 640x100+0+0)
    [ "$above" -lt 40 ] && [ "$(brightness "$work/fight.png" 640x32+0+112)" -gt $((above + 15)) ]
}
view_showing() {
    shot "$work/replay.png"
    [ "$(brightness "$work/replay.png" 640x100+0+0)" -gt 50 ]
}

xdotool keydown Control_L
if wait_for 60 title_showing; then
    cp "$work/fight.png" "$work/title.png"
    xdotool keyup Control_L
    key Return
    wait_for 20 view_showing || fail "the view did not come back for the replay"
else
    xdotool keyup Control_L
    game_running || show_game_output
    fail "no kill replay title after firing at the warden"
fi

[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
stop_game
window_test_end
