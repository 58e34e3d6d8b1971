#!/bin/sh
# The real executable, started on a damaged copy of the data set, ends with
# code 1 and a message that names the file and the fault.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
game="$build/tarvosk"

fresh_copy() {
    rm -rf "$work/gamedata"
    cp -r "$build/gamedata" "$work/gamedata"
}

# Overwrites bytes of a file at an offset (the bytes as printf escapes).
patch_file() {
    printf "$3" | dd of="$work/gamedata/$1" bs=1 seek="$2" conv=notrunc 2> /dev/null
}

expect_fatal() {
    (cd "$work" && timeout 60 "$game" > /dev/null 2>&1)
    code=$?
    [ $code -eq 1 ] || fail "$1: exit code $code instead of 1"
    grep -q "$2" "$build/stdout.txt" 2> /dev/null || fail "$1: no \"$2\" in stdout.txt"
}

fresh_copy
rm "$work/gamedata/maphead.tvk"
expect_fatal "missing map header file" "^Can't open gamedata/maphead.tvk!$"

fresh_copy
patch_file vswap.tvk 10 '\377\377\377\177'
expect_fatal "page offset past the file" "^Illegal page offset for page 1: 2147483647 (filesize: [0-9]*)$"

fresh_copy
head -c 300 "$build/gamedata/vgahead.tvk" > "$work/gamedata/vgahead.tvk"
expect_fatal "short graphics offset file" "^gamedata/vgahead.tvk contains a wrong number of offsets (100 instead of 150)!$"

fresh_copy
head -c 100 "$build/gamedata/gamemaps.tvk" > "$work/gamedata/gamemaps.tvk"
expect_fatal "maps file cut short" "lies outside gamedata/gamemaps.tvk"

fresh_copy
patch_file audiohed.tvk 4 '\377\377\377\177'
expect_fatal "audio offset past the data" "^gamedata/audiohed.tvk is damaged: offset 1 (2147483647) lies outside the data file"

fresh_copy
head -c 2000 "$build/gamedata/vgagraph.tvk" > "$work/gamedata/vgagraph.tvk"
expect_fatal "graphics data cut short" "^gamedata/vgagraph.tvk is damaged: chunk [0-9]* (offsets [0-9]* to [0-9]*) lies outside the data file of 2000 bytes!$"

remove_captures
window_test_end
