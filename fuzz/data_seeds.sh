#!/bin/sh
# Seeds the fuzz targets, each with inputs of the size it parses: the archive
# targets from a gamedata directory (each its own concatenation of the archive
# files, see the targets' heads), the source readers from content/, and the
# rest through the seed writer of the fuzz build (the game's own writers and
# the pieces of the data set) when it is given.
# Usage: fuzz/data_seeds.sh GAMEDATA_DIR CORPUS_ROOT [SEED_WRITER]
set -e
data="$1"
root="$2"
writer="${3:-}"
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$root/fuzz_page_file" "$root/fuzz_map_archive" "$root/fuzz_huffman" \
    "$root/fuzz_graphics_archive" "$root/fuzz_audio_archive"
# The whole page file, map, graphics and audio archive only without the seed
# writer, which writes them cut down to a few pages, maps, chunks and effects.
[ -n "$writer" ] || cp "$data/vswap.tvk" "$root/fuzz_page_file/vswap"
# The dictionary, a 16-bit length, then the start of the graphics data.
{ cat "$data/vgadict.tvk"; printf '\020\002'; tail -c +5 "$data/vgagraph.tvk" | head -c 4096; } \
    > "$root/fuzz_huffman/chunk0"
if [ -z "$writer" ]; then
    cat "$data/maphead.tvk" "$data/gamemaps.tvk" > "$root/fuzz_map_archive/maps"
    cat "$data/vgadict.tvk" "$data/vgahead.tvk" "$data/vgagraph.tvk" > "$root/fuzz_graphics_archive/graphics"
    head_size=$(wc -c < "$data/audiohed.tvk")
    { printf "\\$(printf '%03o' $((head_size % 256)))\\$(printf '%03o' $((head_size / 256)))"
      cat "$data/audiohed.tvk" "$data/audiot.tvk"; } > "$root/fuzz_audio_archive/audio"
fi
mkdir -p "$root/fuzz_text_pages" "$root/fuzz_audio_sources" "$root/fuzz_command_line"
cp "$source_dir/content/text/helpart.txt" "$root/fuzz_text_pages/helpart"
cp "$source_dir/content/text/endart.txt" "$root/fuzz_text_pages/endart"
# The audio-source target's first byte picks the reader: 0 instruments,
# 1 effects, 2 a song, 3 a WAV image. Of the effects and the song only the
# head: the lines repeat the same forms.
audio="$source_dir/content/audio"
{ printf '\000'; cat "$audio/instruments.txt"; } > "$root/fuzz_audio_sources/instruments"
{ printf '\001'; head -n 40 "$audio/effects.txt"; } > "$root/fuzz_audio_sources/effects"
{ printf '\002'; head -n 80 "$audio/songs/song00.txt"; } > "$root/fuzz_audio_sources/song"
{ printf '\003'; cat "$audio/digitized/06.wav"; } > "$root/fuzz_audio_sources/wave"
# Command lines, one word a line.
printf -- '--windowed\n--res\n640\n400\n--samplerate\n22050\n' > "$root/fuzz_command_line/window"
printf -- '--bits\n16\n--extravbls\n3\n--audiobuffer\n4096\n--configdir\nsaves\n' > "$root/fuzz_command_line/numbers"
printf -- '--joystick\n-1\n--joystickhat\n0\n--threads\n2\n--help\n' > "$root/fuzz_command_line/help"
[ -z "$writer" ] || ASAN_OPTIONS=detect_leaks=0 "$writer" "$(dirname "$data")" "$root"
