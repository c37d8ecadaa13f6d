#!/usr/bin/env bash
# Runs the test suite under valgrind's memcheck: any invalid read or write,
# use of an uninitialised value or leak fails the script. It builds the
# default (Debug) preset, without sanitizers, which valgrind cannot share a
# process with.
#
#   bash scripts/memcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
bash scripts/setup.sh valgrind
cmake --preset "$preset" -DTWOPLY_WERROR=ON >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

memcheck=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=full
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible
    --track-origins=yes --quiet)

echo "memcheck: the test suite"
"${memcheck[@]}" "build/$preset/tests/twoply_tests" --gtest_brief=1
echo "memcheck: clean"
