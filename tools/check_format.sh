#!/bin/sh
# Fails when a C++ file of the project differs from what clang-format makes
# of it with the project's .clang-format; lists the files that differ.
# Usage: tools/check_format.sh [clang-format program, default: clang-format]
set -e
cd "$(dirname "$0")/.."
format="${1:-clang-format}"
status=0
for file in $(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' \
                              'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h'); do
    if ! "$format" --style=file --dry-run -Werror "$file" > /dev/null 2>&1; then
        echo "not formatted: $file"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "format: every file is formatted"
exit "$status"
