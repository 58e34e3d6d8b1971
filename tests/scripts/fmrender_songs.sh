#!/bin/sh
# fmrender on our data set: every song the game plays and the two hissing
# effects render to WAV files of the asked length that are not silent.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
tool="$build/fmrender"

# Bytes of sound after the 44-byte header that are not zero.
sounding() { tail -c +45 "$1" | tr -d '\000' | wc -c; }

for song in 0 1 2 3 4 6 7 8 9 11 12 14 15 16 17 18 19 20 21 22 24 26; do
    out="$work/song$song.wav"
    "$tool" "$build/gamedata" $((261 + song)) "$out" 2 22050 > /dev/null || { fail "song $song did not render"; continue; }
    # Two seconds of 16-bit stereo frames at 22050 Hz after the header, in whole ticks of 31 frames.
    frames=$(( ($(wc -c < "$out") - 44) / 4 ))
    [ "$frames" -ge 44100 ] && [ "$frames" -lt $((44100 + 31)) ] || fail "song $song: $frames frames"
    [ "$(sounding "$out")" -gt 1000 ] || fail "song $song is silent"
done

for sound in 69 86; do
    out="$work/effect$sound.wav"
    "$tool" "$build/gamedata" $((87 + sound)) "$out" > /dev/null || { fail "effect $sound did not render"; continue; }
    [ "$(sounding "$out")" -gt 1000 ] || fail "effect $sound is silent"
done

window_test_end
