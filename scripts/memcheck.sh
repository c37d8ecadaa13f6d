#!/usr/bin/env bash
# Runs the test suites (the library's, the expert search's and the front
# end's) under valgrind's memcheck: any invalid read or write, use of an
# uninitialised value or leak fails the script. The front end's
# tests start the real twoply program for their end-to-end runs; valgrind
# follows them into every such run, so the program is checked too.
#
#   bash scripts/memcheck.sh
#
# It builds the default (Debug) preset: valgrind cannot share a process with
# the sanitizers of the asan preset.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
build="build/$preset"
bash scripts/setup.sh valgrind
cmake --preset "$preset" -DTWOPLY_WERROR=ON >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

# Every process writes its own report; with --quiet a report holds errors
# only, so any non-empty one is a finding. The library's test program
# replaces the array forms of operator new and delete to watch the searches
# release their move arrays (tests/support/array_watch.cpp): valgrind is told
# to leave those in place and to check the malloc and free beneath them.
# The suppressions (tests/app/valgrind.supp says why) are what a twoply that
# a signal ends on purpose leaves: its signal thread's block and a search's
# block in flight, and the shell's own block; a leak's stack is kept deep
# enough (--num-callers) to see the terminal's search under the searches'
# recursion.
# valgrind runs one thread at a time; --fair-sched takes them in turn, so
# that twoply's activity indicator and signal thread are not starved by a
# search (unfair, a signal sent during a search may wait for its end). The
# suppressions and logs are named by full path: the end-to-end tests start
# programs in other folders.
logs="$build/memcheck"
rm -rf "$logs"
mkdir -p "$logs"
memcheck=(valgrind --tool=memcheck --quiet --error-exitcode=99 --track-origins=yes
    --leak-check=full --show-leak-kinds=definite,indirect,possible
    --errors-for-leak-kinds=definite,indirect,possible
    --soname-synonyms=somalloc=nouserintercepts
    --num-callers=40 --fair-sched=yes --suppressions="$PWD/tests/app/valgrind.supp"
    --trace-children=yes --log-file="$PWD/$logs/%p.log")

# A suppression names twoply's own functions by their symbols, so a rename
# would leave it matching nothing and the run would fail on what it was
# written for, by chance of timing. Every such name must still be a symbol
# of the program.
symbols=$(nm "$build/app/twoply" | awk '{print $NF}')
while read -r pattern; do
    regex=$(sed 's/\*/.*/g' <<<"$pattern")
    if ! grep -qE "^${regex}\$" <<<"$symbols"; then
        echo "memcheck: no function of twoply matches the suppression's fun:$pattern" >&2
        exit 1
    fi
done < <(sed -n 's/^ *fun:\(.*\(twoply\|gamesession\|runGames\).*\)$/\1/p' tests/app/valgrind.supp)

# The library's bulk tests (a million random boards through both scans, the
# benchmark's deep searches and their signature) repeat the code paths of the
# other tests many times over; under valgrind they would take the better part
# of an hour, so they run only in the plain and sanitizer builds.
bulk='RandomBoards/FastScanTest.*:Signature.*:Benchmark/*'

# The suites run side by side, each cut into shards (GoogleTest's own
# sharding), as many processes at once as there are cores: valgrind runs a
# process on one core, so on two cores two shards take the time of one.
# Each shard's output is kept apart and shown when all have ended, in the
# order they were started.
slots=$(nproc)
shards=()
check() {
    local suite=$1
    shift
    local name shard
    name=$(basename "$suite")
    for ((shard = 0; shard < slots; ++shard)); do
        while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do
            wait -n || true
        done
        (
            code=0
            GTEST_TOTAL_SHARDS=$slots GTEST_SHARD_INDEX=$shard \
                "${memcheck[@]}" "$build/$suite" --gtest_brief=1 "$@" \
                >"$logs/$name.$shard.out" 2>&1 || code=$?
            echo "$code" >"$logs/$name.$shard.code"
        ) &
        shards+=("$name.$shard")
    done
}
# The longest suites first, so that the short ones fill in beside them.
if [ -x "$build/tests/app/twoply_app_tests" ]; then
    check tests/app/twoply_app_tests
fi
check tests/expert/twoply_expert_tests
check tests/twoply_tests --gtest_filter="-$bulk"
# The match layer's tests, threads included (about half a minute).
check tests/match/twoply_match_tests
wait

status=0
for shard in "${shards[@]}"; do
    echo "memcheck: ${shard%.*}, shard ${shard##*.}"
    cat "$logs/$shard.out"
    if [ "$(cat "$logs/$shard.code" 2>/dev/null || echo 1)" != 0 ]; then
        status=1
    fi
done

processes=$(find "$logs" -name '*.log' | wc -l)
for report in "$logs"/*.log; do
    if [ -s "$report" ]; then
        status=1
        echo "memcheck: errors in $report:"
        cat "$report"
    fi
done
if [ "$status" -ne 0 ]; then
    echo "memcheck: FAILED"
    exit 1
fi
echo "memcheck: clean ($processes processes checked)"
