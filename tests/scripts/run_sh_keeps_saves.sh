#!/bin/sh
# ./run.sh keeps the player's files in the per-user data directory: a game
# saved by the game it started survives rm -rf build and a rebuild, and loads.
# The script runs in a copy of run.sh whose package check and cmake stand in
# for the real ones: "building" copies the game and its data set from the
# build under test.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"
tree="$work/tree"
mkdir -p "$tree/tools" "$work/fake"
cp "$(dirname "$0")/../../run.sh" "$tree/"
printf '#!/bin/sh\nexit 0\n' > "$tree/tools/ensure_packages.sh"
cat > "$work/fake/cmake" << FAKE
#!/bin/sh
if [ "\$1" = --build ]; then
    mkdir -p "\$2" && cp "$build/tarvosk" "\$2/" && ln -sfn "$build/gamedata" "\$2/gamedata"
fi
FAKE
chmod +x "$tree/tools/ensure_packages.sh" "$work/fake/cmake"
export XDG_DATA_HOME="$work/xdg"
save="$XDG_DATA_HOME/tarvosk/config/savegam0.tvk"

start_run_sh() {
    (cd "$tree" && PATH="$work/fake:$PATH" exec ./run.sh --windowed --res 640 400) &
    game_pid=$!
    wait_window
}

start_run_sh
grab "$work/menu.png"
new_game
hold_key Left 0.6
wait_still
grab "$work/saved.png"
key_new_screen Escape
key_new_screen Down Down Down Down Return
key Return
key k e p t Return
wait_for 15 test -f "$save" || fail "the save is not in the per-user directory"
wait_settled
# Escape from the save screen asks whether to quit.
key_new_screen Escape
key y
wait_game_exit 15 || fail "quitting should end the game with exit code 0"
[ -f "$XDG_DATA_HOME/tarvosk/config/config.tvk" ] || fail "the settings are not in the per-user directory"
find "$tree" -name 'savegam*' -o -name 'config.tvk' | grep -q . && fail "player's files were written into the tree"

rm -rf "$tree/build"
start_run_sh
key_new_screen Down Down Down Return
key Return
wait_play
grab "$work/loaded.png"
name=$(head -c 32 "$save" 2> /dev/null | tr -d '\000')
[ "$name" = "kept" ] || fail "slot 0 should still be named kept, is '$name'"
[ "$(changed_pixels "$work/saved.png" "$work/loaded.png")" -lt "$(changed_pixels "$work/menu.png" "$work/loaded.png")" ] ||
    fail "after the rebuild the saved game did not load"
key_new_screen Escape
key_new_screen Escape
key y
wait_game_exit 15 || fail "the second run should end with exit code 0"
window_test_end
