#!/bin/sh
# Run by hand (tests/scripts/by_hand/boss_kill_replay.sh BUILD_DIR): about one
# run in four fires at the warden for minutes without killing it, so it is
# not yet steady enough for the unattended suite; the headless whole-game
# tests play the kill replay on our data set.
# The kill replay after a boss dies, in a window: our campaign's first map
# with a warden as its only enemy, three tiles before the start in a corridor
# (placed where the map has one, so the test holds whatever the layout). Invulnerable and
# with the gatling gun the player fires until the view turns into the replay's
# title, "Let's see that again!" in large letters on the border colour; after
# it the replay plays in the view again.
. "$(dirname "$0")/../window_lib"
. "$(dirname "$0")/../play_lib"
window_test_begin "$@"

# Mean brightness (0..255) of a region of a screenshot.
brightness() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:int(255*mean)]' info:; }

start_shortcut_game StartFacingAWarden "Up Up" || window_test_end
invulnerable
# The cheat key (all weapons, more ammunition), held long enough for a slow
# frame to see it; its message waits for a key.
cheat() {
    xdotool keydown Tab
    sleep 0.3
    xdotool keydown i
    sleep 1.5
    xdotool keyup i keyup Tab
    sleep 0.5
    key Return
    # Out of rounds the player fell back to the knife, and new rounds bring
    # the gun back only when no attack is under way: choose it again.
    key 4
}
cheat

# The title: the view above the caption is the plain dark border colour, the
# caption's rows (112..144 of the window) are brighter. It waits for a key
# press, so the shot after each burst of fire sees it.
titled=""
i=0
while [ -z "$titled" ] && [ $i -lt 240 ]; do
    game_running || { show_game_output; fail "the game ended during the fight"; break; }
    [ $((i % 40)) -eq 39 ] && cheat
    xdotool keydown Control_L
    sleep 0.3
    xdotool keyup Control_L
    shot "$work/fight.png"
    above=$(brightness "$work/fight.png" 640x100+0+0)
    if [ "$above" -lt 40 ] && [ "$(brightness "$work/fight.png" 640x32+0+112)" -gt $((above + 15)) ]; then
        titled=yes
        cp "$work/fight.png" "$work/title.png"
    fi
    i=$((i + 1))
done
[ -n "$titled" ] || fail "no kill replay title after firing at the warden"
sleep 6
shot "$work/replay.png"
[ "$(brightness "$work/replay.png" 640x100+0+0)" -gt 50 ] || fail "the view did not come back for the replay"

[ -n "${TVK_SHOTS:-}" ] && cp "$work"/*.png "$TVK_SHOTS"/
stop_game
window_test_end
