#!/bin/sh
# The packer as a modder uses it: help and usage errors, check on our data set
# and on a damaged copy, info, the map report, unpack then pack giving the same files,
# and one pack naming every broken source of a damaged copy.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
tool="$build/tvkpack"

"$tool" --help > "$work/help.txt"
[ $? -eq 0 ] || fail "--help should succeed"
grep -q '^  check GAMEDATA_DIR' "$work/help.txt" || fail "--help does not list check"

"$tool" > /dev/null 2>&1
[ $? -eq 2 ] || fail "no command should be a usage error (2)"
"$tool" pack onlyone > /dev/null 2>&1
[ $? -eq 2 ] || fail "missing argument should be a usage error (2)"

"$tool" check "$build/gamedata" > "$work/check.txt"
[ $? -eq 0 ] || fail "check of our data set: $(cat "$work/check.txt")"

cp -r "$build/gamedata" "$work/damaged"
printf '\377\377\377' | dd of="$work/damaged/vgahead.tvk" bs=1 seek=$((3 * 100)) conv=notrunc 2> /dev/null
"$tool" check "$work/damaged" > "$work/damaged.txt"
[ $? -eq 1 ] || fail "check of a damaged set should fail"
grep -q '^vgagraph.tvk: chunk 100: required picture is absent$' "$work/damaged.txt" ||
    fail "absent picture not named: $(cat "$work/damaged.txt")"

"$tool" info "$build/gamedata" > "$work/info.txt"
[ $? -eq 0 ] || fail "info failed"
grep -q '^gamemaps.tvk .* of 60 slots' "$work/info.txt" || fail "info has no map line"
grep -q 'map.* 0.*: ' "$work/info.txt" || fail "info does not name the maps"

"$tool" report "$build/gamedata" > "$work/report.txt"
[ $? -eq 0 ] || fail "report failed"
[ "$(grep -c 'can be finished$' "$work/report.txt")" -ge 4 ] || fail "report: the campaign and the tunnel should be finishable"
grep -q '^map 59: the same as map 3$' "$work/report.txt" || fail "report does not fold repeated maps"
grep -q '^  rounds: .* pistol hits from afar' "$work/report.txt" || fail "report has no rounds line"
"$tool" report "$build/gamedata" 1 > "$work/report1.txt"
[ "$(grep -c '^map ' "$work/report1.txt")" -eq 1 ] && grep -q '^map 1: ' "$work/report1.txt" ||
    fail "report of map 1 alone: $(head -1 "$work/report1.txt")"
"$tool" report "$build/gamedata" 60 > /dev/null 2>&1
[ $? -eq 1 ] || fail "report of a map beyond the slots should fail"
"$tool" report "$build/gamedata" one > /dev/null 2>&1
[ $? -eq 2 ] || fail "report with a map that is no number should be a usage error (2)"

"$tool" unpack "$build/gamedata" "$work/sources" || fail "unpack failed"
"$tool" pack "$work/sources" "$work/repacked" || fail "pack of the unpacked sources failed"
for file in "$build"/gamedata/*.tvk; do
    cmp -s "$file" "$work/repacked/$(basename "$file")" || fail "$(basename "$file") differs after unpack and pack"
done

# Broken sources of five kinds: one run names every one, with its file and line, and writes nothing.
cp -r "$work/sources" "$work/broken"
printf 'not an image' > "$work/broken/pictures/086_picture.bmp"
printf 'height 1\nchar 65 1\n#\nchar 65 1\n#\n' > "$work/broken/fonts/font1.txt"
printf 'Hi\n^P\n^E\n' > "$work/broken/text/endart.txt"
song=$(ls "$work/broken/audio/songs/" | head -1)
printf 'bogus\n' > "$work/broken/audio/songs/$song"
printf 'not a wave' > "$work/broken/audio/digitized/03.wav"
"$tool" pack "$work/broken" "$work/broken-out" > "$work/broken.txt" 2>&1
[ $? -eq 1 ] || fail "pack of broken sources should fail"
[ -e "$work/broken-out" ] && fail "pack of broken sources wrote $work/broken-out"
while read -r expected; do
    grep -q "$expected" "$work/broken.txt" || fail "no line matching $expected in: $(cat "$work/broken.txt")"
done << EXPECTED
^tvkpack: .*/pictures/086_picture.bmp: not a BMP
^tvkpack: .*/fonts/font1.txt: line 4: character 65 is defined again (first on line 2)$
^tvkpack: .*/text/endart.txt: line 1: the text does not start with ^P
^tvkpack: .*/audio/songs/$song: line 1: 
^tvkpack: .*/audio/digitized/03.wav: not a RIFF WAVE file
EXPECTED

window_test_end
