#!/usr/bin/env bash
# Checks twoply the way a consumer meets it. Builds the library, the expert
# search, the play layer and the match machinery alone (no tests, front end
# or benchmarks), installs them into a fresh temporary prefix, then builds
# examples/selfplay (which uses all four) four ways
# and runs each build:
#   1. find_package against the install      3. add_subdirectory of this tree
#   2. pkg-config against the install        4. FetchContent of this tree
# Warnings are errors in every build. All four must print the same game.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
example=$root/examples/selfplay
flags="-Wall -Wextra -Wpedantic -Werror"

bash scripts/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
    echo "check-package: $*" >&2
    exit 1
}

# Runs one build of the example; its output must end in a result and match
# the first build's output.
expected=""
run() {
    local way=$1 program=$2 output
    output=$("$program") || fail "$way: selfplay failed"
    tail -n 1 <<<"$output" | grep -qE '(wins|a draw) after [0-9]+ moves$' ||
        fail "$way: no result in the output:"$'\n'"$output"
    if [ -z "$expected" ]; then
        expected=$output
        echo "$output"
    elif [ "$output" != "$expected" ]; then
        fail "$way: a different game than the first build"
    fi
    echo "check-package: $way ok"
}

# Configures and builds the example with CMake; extra arguments go to cmake.
cmake_example() {
    local build=$1
    shift
    cmake -S "$example" -B "$build" -G Ninja -DCMAKE_CXX_FLAGS="$flags" "$@" >/dev/null
    cmake --build "$build" >/dev/null
}

# 0. The library alone, installed into the fresh prefix.
cmake -S . -B "$work/twoply" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTWOPLY_WERROR=ON \
    -DTWOPLY_BUILD_TESTS=OFF -DTWOPLY_BUILD_APP=OFF -DTWOPLY_BUILD_BENCH=OFF >/dev/null
cmake --build "$work/twoply" -j "$(nproc)" >/dev/null
cmake --install "$work/twoply" --prefix "$prefix" >/dev/null

# 1. find_package, with the package registry out of the way so that only the
#    fresh prefix can answer.
cmake_example "$work/package" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
grep -q "^twoply_DIR:PATH=$prefix/" "$work/package/CMakeCache.txt" ||
    fail "find_package: twoply was not found in $prefix"
run find_package "$work/package/selfplay"

# 2. pkg-config, the compiler called by hand: twoply-match brings the play
#    layer's, the expert search's and twoply's flags and libraries after its
#    own.
pcdir=$(dirname "$(find "$prefix" -name twoply-match.pc -print -quit)")
[ "$pcdir" != "." ] || fail "pkg-config: no twoply-match.pc under $prefix"
[ -e "$pcdir/twoply.pc" ] || fail "pkg-config: no twoply.pc beside twoply-match.pc"
cflags=$(PKG_CONFIG_PATH=$pcdir pkg-config --cflags twoply-match)
libs=$(PKG_CONFIG_PATH=$pcdir pkg-config --libs twoply-match)
grep -q -- '-fsigned-char' <<<"$cflags" || fail "pkg-config: Cflags lack -fsigned-char"
grep -qE -- '-ltwoply_match .*-ltwoply_play .*-ltwoply_expert .*-ltwoply( |$)' <<<"$libs" ||
    fail "pkg-config: Libs do not link the match machinery, the play layer, the expert search, the library: $libs"
# The installed package needs no JSON library: match/ keeps it to itself,
# so neither the headers nor the CMake and pkg-config files name it.
! grep -rqi nlohmann "$pcdir" "$(dirname "$pcdir")/cmake" "$prefix/include" ||
    fail "the installed package names nlohmann_json"
# shellcheck disable=SC2086  # the flags are lists of words
c++ -std=c++17 $flags $cflags "$example/selfplay.cpp" $libs -o "$work/selfplay-pc"
run pkg-config "$work/selfplay-pc"

# 3 and 4. From the source folder, where twoply is not the top-level project:
#    nothing but the library may be configured.
cmake_example "$work/subdirectory" -DTWOPLY_SOURCE_DIR="$root"
cmake_example "$work/fetch" -DTWOPLY_SOURCE_DIR="$root" -DTWOPLY_FETCH=ON
for tree in "$work/subdirectory/twoply" "$work/fetch/_deps/twoply-build"; do
    [ -e "$tree/libtwoply.a" ] || fail "no libtwoply.a in $tree"
    [ -e "$tree/play/libtwoply_play.a" ] || fail "no libtwoply_play.a in $tree/play"
    [ -e "$tree/match/libtwoply_match.a" ] || fail "no libtwoply_match.a in $tree/match"
    [ -e "$tree/expert/libtwoply_expert.a" ] || fail "no libtwoply_expert.a in $tree/expert"
    for part in tests app bench; do
        [ ! -e "$tree/$part" ] || fail "$tree configures $part/ as a subproject"
    done
done
run add_subdirectory "$work/subdirectory/selfplay"
run FetchContent "$work/fetch/selfplay"
