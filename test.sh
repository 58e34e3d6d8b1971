#!/bin/sh
# Runs the whole test suite: unit and end-to-end tests (headless and in a real
# window under Xvfb), the library's tests again built with AddressSanitizer
# and UndefinedBehaviorSanitizer, and a short run of every fuzz target.
set -e
cd "$(dirname "$0")"
started=$(date +%s)
stage() { echo "== $* (at $(($(date +%s) - started)) s)"; }
tools/ensure_packages.sh test
jobs="$(nproc)"
fuzz_seconds="${TVK_FUZZ_SECONDS:-5}"
# Line tables are all the debug information a failure report needs, and
# compile a fifth faster than full debug information.
line_tables="-O2 -g1 -DNDEBUG"

stage "build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" > /dev/null
cmake --build build -j"$jobs"
# Unit and headless tests run once each, in a process of their own.
ctest --test-dir build --output-on-failure -j"$jobs" -E '^script\.'
# The same tests again, all in one process, so that no test depends on what
# an earlier one left behind.
(cd build && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./tarvosk_tests > tests-in-one-process.log 2>&1) ||
    { tail -n 60 build/tests-in-one-process.log; exit 1; }
stage "real-window and real-executable scripts"
# The real-executable scripts drive a real window in real time: on a busy
# machine one of them may be retried once, and only they.
ctest --test-dir build --output-on-failure -R '^script\.' --repeat until-pass:2

stage "build and test with sanitizers"
# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer holds
# the tests and the fuzz targets. The real-executable scripts ran on the build
# above; here every unit and headless end-to-end test of the library runs
# under the sanitizers.
CXX=clang++ CC=clang cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$line_tables" -DTVK_FUZZ=ON > /dev/null
cmake --build build-fuzz -j"$jobs"
ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -E '^script\.'

stage "fuzz targets, ${fuzz_seconds}s each"
# Seeds: each target's inputs at the size it parses (fuzz/data_seeds.sh).
fuzz/data_seeds.sh build/gamedata build-fuzz/corpus build-fuzz/seed_writer
for target in build-fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    echo "-- $name"
    "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 "$corpus" 2>&1 | tail -n 3
done
stage "all tests passed"
