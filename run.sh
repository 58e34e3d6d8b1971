#!/bin/sh
# Builds the game and its data set, then starts it from the build directory.
# Extra arguments go to the game, e.g. ./run.sh --windowed
set -e
cd "$(dirname "$0")"
tools/ensure_packages.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)"
cd build
exec ./tarvosk "$@"
