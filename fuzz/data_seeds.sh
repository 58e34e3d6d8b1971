#!/bin/sh
# Seeds the data-archive fuzz targets from a gamedata directory: each target
# reads its own concatenation of the archive files (see the targets' heads).
# Usage: fuzz/data_seeds.sh GAMEDATA_DIR CORPUS_ROOT
set -e
data="$1"
root="$2"
mkdir -p "$root/fuzz_page_file" "$root/fuzz_map_archive" "$root/fuzz_huffman" \
    "$root/fuzz_graphics_archive" "$root/fuzz_audio_archive"
cp "$data/vswap.tvk" "$root/fuzz_page_file/vswap"
cat "$data/maphead.tvk" "$data/gamemaps.tvk" > "$root/fuzz_map_archive/maps"
# The dictionary, a 16-bit length, then the start of the graphics data.
{ cat "$data/vgadict.tvk"; printf '\020\002'; tail -c +5 "$data/vgagraph.tvk" | head -c 4096; } \
    > "$root/fuzz_huffman/chunk0"
cat "$data/vgadict.tvk" "$data/vgahead.tvk" "$data/vgagraph.tvk" > "$root/fuzz_graphics_archive/graphics"
head_size=$(wc -c < "$data/audiohed.tvk")
{ printf "\\$(printf '%03o' $((head_size % 256)))\\$(printf '%03o' $((head_size / 256)))"
  cat "$data/audiohed.tvk" "$data/audiot.tvk"; } > "$root/fuzz_audio_archive/audio"
