#!/bin/sh
# Builds the game and its data set, then starts it with the player's files
# (settings, high scores, saved games in config/, screenshots, demos) in the
# per-user data directory, so a clean rebuild keeps them. The game reads its
# data set beside the executable in build/.
# Extra arguments go to the game, e.g. ./run.sh --windowed
set -e
cd "$(dirname "$0")"
tools/ensure_packages.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)"
game="$(pwd)/build/tarvosk"
player_files="${XDG_DATA_HOME:-$HOME/.local/share}/tarvosk"
mkdir -p "$player_files"
cd "$player_files"
exec "$game" "$@"
