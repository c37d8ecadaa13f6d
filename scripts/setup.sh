#!/usr/bin/env bash
# Installs the Debian packages that building and testing twoply needs, only
# those that are missing. Run as root (or with sudo available).
set -euo pipefail

packages=(
    cmake ninja-build g++ clang-format-14 pkgconf
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev librapidcheck-dev nlohmann-json3-dev
    libgoogle-perftools-dev libtcmalloc-minimal4 libedit-dev
)
# More packages for one script's own needs, given as arguments (the fuzz
# script and `test.sh clang` ask for clang, the memory check for valgrind).
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "twoply setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
