#!/bin/sh
# Numeric options that are no number, negative, zero or beyond any int, and an
# empty configuration directory: the real executable refuses each at once with
# its message before the help text, exit code 1, and nothing allocated or
# written first.
. "$(dirname "$0")/headless_lib"
headless_test_begin "$@"
copy_game

# refused MESSAGE OPTION...: the first captured line is MESSAGE, then an
# empty line and the help text.
refused() {
    message="$1"
    shift
    (cd "$work" && timeout 20 "$work/bin/tarvosk" "$@" > /dev/null 2>&1)
    code=$?
    [ $code -eq 1 ] || fail "$*: exit code $code instead of 1"
    captured="$work/bin/stdout.txt"
    [ "$(sed -n 1p "$captured")" = "$message" ] || fail "$*: first line \"$(sed -n 1p "$captured")\""
    [ -z "$(sed -n 2p "$captured")" ] && sed -n 3p "$captured" | grep -q '^Brannoc v1.7' ||
        fail "$*: the help text does not follow the message"
    [ -e "$work/config/config.tvk" ] && fail "$*: a configuration was written"
}

rate="The sample rate must be between 1000 and 192000 Hz!"
refused "$rate" --samplerate -1
refused "$rate" --samplerate 0
refused "$rate" --samplerate 99999999999
refused "$rate" --samplerate 192001
refused "The samplerate option needs a whole number, not \"fast\"!" --samplerate fast
refused "The audio buffer size must be between 64 and 65536 bytes!" --audiobuffer -4096
refused "Screen size must be a multiple of 320x200 or 320x240!" --res 0 0
refused "The res option needs a whole number, not \"abc\"!" --res abc 400
refused "Screen size must be at most 7680x5760!" --windowed --res 96000 60000
refused "Extravbls must be at most 100!" --extravbls 99999999999
refused "The config directory must not be empty!" --configdir ""
window_test_end
