#!/bin/sh
# Fails when a C++ file of the project differs from what clang-format makes
# of it with the project's .clang-format; lists the files that differ.
# Usage: tools/check_format.sh [clang-format program, default: clang-format]
set -e
cd "$(dirname "$0")/.."
format="${1:-clang-format}"
files=$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' \
                     'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
# One run over every file; only when it fails, a run for each file names them.
# shellcheck disable=SC2086
if "$format" --style=file --dry-run -Werror $files > /dev/null 2>&1; then
    echo "format: every file is formatted"
    exit 0
fi
for file in $files; do
    if ! "$format" --style=file --dry-run -Werror "$file" > /dev/null 2>&1; then
        echo "not formatted: $file"
    fi
done
exit 1
