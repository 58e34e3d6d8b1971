#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
# Usage: tools/ensure_packages.sh build|test
set -e
packages="build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev"
if [ "$1" = test ]; then
    packages="$packages xvfb xauth xdotool x11-utils xfonts-base imagemagick sox appstream desktop-file-utils python3 clang clang-format libclang-rt-14-dev openbox"
fi
missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *" installed") ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
