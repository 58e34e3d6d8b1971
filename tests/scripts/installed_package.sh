#!/bin/sh
# The Debian package: cpack builds it with its dependencies; unpacked into a
# staging root it holds a valid desktop entry, AppStream metadata and a
# 256x256 icon, and the installed game plays a level in a window with the
# player's files in the per-user data directory, writing nothing into the
# installed tree.
. "$(dirname "$0")/window_lib"
. "$(dirname "$0")/play_lib"
window_test_begin "$@"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; window_test_end; }
deb=$(ls "$work"/package/tarvosk_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpng16-16; do
    echo "$depends" | grep -q "$library" || fail "the package should depend on $library: $depends"
done
root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
desktop-file-validate "$share/applications/org.tarvosk.Tarvosk3D.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$share/metainfo/org.tarvosk.Tarvosk3D.metainfo.xml" > "$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "the AppStream metadata is not valid"; }
icon=$(identify -format '%m %wx%h' "$share/icons/hicolor/256x256/apps/tarvosk.png" 2> /dev/null)
[ "$icon" = "PNG 256x256" ] || fail "the icon should be a 256x256 PNG, is '$icon'"
for file in bin/tarvosk bin/tvkpack bin/fmrender share/tarvosk/gamedata/vswap.tvk share/doc/tarvosk/LICENSE; do
    [ -f "$root/usr/$file" ] || fail "the package lacks usr/$file"
done

# The installed game, started from an empty directory by a player whose home
# holds nothing of the game yet.
find "$root" -printf '%p %s %T@\n' | sort > "$work/tree_before"
mkdir "$work/home" "$work/elsewhere"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data"
(cd "$work/elsewhere" && exec "$root/usr/bin/tarvosk" --windowed --res 640 400) &
game_pid=$!
wait_window
grab "$work/menu.png"
new_game
grab "$work/level.png"
[ "$(changed_pixels "$work/menu.png" "$work/level.png")" -gt 10000 ] || fail "the installed game did not start a level"
# The status bar's weapon box shows the pistol.
weapon=$(convert "$work/level.png" -crop 88x40+512+336 +repage -colorspace Gray -format '%[fx:int(255*maxima)]' info:)
[ "$weapon" -gt 100 ] || fail "the level's status bar shows no weapon (brightest pixel $weapon)"
key_new_screen F10
key y
wait_game_exit 15 || fail "quitting the installed game should end it with exit code 0"

player="$XDG_DATA_HOME/tarvosk"
[ -f "$player/config/config.tvk" ] || fail "the settings are not in the per-user directory $player/config"
find "$root" -printf '%p %s %T@\n' | sort > "$work/tree_after"
cmp -s "$work/tree_before" "$work/tree_after" ||
    fail "the game wrote into the installed tree: $(diff "$work/tree_before" "$work/tree_after" | head -n 5)"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game wrote into the current directory: $(ls "$work/elsewhere")"
window_test_end
