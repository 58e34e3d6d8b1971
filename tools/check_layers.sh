#!/bin/sh
# The layer rule of src/: every folder has a layer, and a file may include
# headers of its own folder, of lower layers and of outside libraries only.
# Prints the include graph between the folders (one "from -> to (count)" line
# per pair), then every include that points up or sideways, and fails when
# there is one or when the folders form a cycle.
# Usage: tools/check_layers.sh [source directory, default: the src/ beside this script]
set -e
src="${1:-$(dirname "$0")/../src}"

# Lowest first. Folders on one line form one layer and must not include each
# other. docs/architecture.md describes the same order.
layers='
base
platform
data
input sound
video
world
view
frontend
debug
shell
'

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for file in "$src"/*/*.cpp "$src"/*/*.h; do
    [ -f "$file" ] || continue
    folder=$(basename "$(dirname "$file")")
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/[^"]*".*/\1/p' "$file" |
        while read -r target; do
            [ "$target" = "$folder" ] || echo "$folder $target ${file#"$src"/}"
        done
done | sort > "$edges"

echo "include graph between the folders of src/:"
awk '{ print $1 " -> " $2 }' "$edges" | uniq -c | awk '{ print "  " $2 " -> " $4 " (" $1 ")" }'

status=0
folders=$(for dir in "$src"/*/; do basename "$dir"; done)
# Every folder must have a layer; every include must point to a lower one.
if ! printf '%s\n' "$layers" | awk -v folders="$folders" -v edges="$edges" '
    NF { n++; for (i = 1; i <= NF; i++) rank[$i] = n }
    END {
        bad = 0
        split(folders, list, "\n")
        for (k in list) if (list[k] != "" && !(list[k] in rank)) {
            print "folder src/" list[k] " has no layer: add it to tools/check_layers.sh and docs/architecture.md"
            bad = 1
        }
        while ((getline line < edges) > 0) {
            split(line, f, " ")
            if (!(f[1] in rank)) continue
            if (!(f[2] in rank) || rank[f[2]] >= rank[f[1]]) {
                print "upward include: " f[3] " includes a header of " f[2] "/ (" f[1] "/ is not above " f[2] "/)"
                bad = 1
            }
        }
        exit bad
    }'; then
    status=1
fi

# An include of a layer above is already reported; the cycle test also holds
# when the order above is edited into something inconsistent.
if ! awk '{ print $1, $2 }' "$edges" | sort -u | tsort > /dev/null 2>&1; then
    echo "the folders form a cycle:"
    awk '{ print $1, $2 }' "$edges" | sort -u | tsort 2>&1 >/dev/null | sed 's/^/  /'
    status=1
fi
[ "$status" -eq 0 ] && echo "layers: every include points down"
exit "$status"
