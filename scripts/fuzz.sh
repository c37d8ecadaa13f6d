#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang 14 (address and
# undefined-behaviour sanitizers) and runs each one for a bounded time:
#
#   bash scripts/fuzz.sh [seconds per target]     (default 60)
#
# Each target starts from its committed seeds in fuzz/corpus/NAME and grows a
# working corpus in build/fuzz/corpus/NAME, which later runs go on from. Any
# finding (crash, sanitizer report, leak, timeout, broken check) fails the
# script; the input that caused it is left in build/fuzz/findings/ and belongs
# in fuzz/corpus/NAME together with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build=build/fuzz

bash scripts/setup.sh clang-14 libclang-rt-14-dev
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWOPLY_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

mkdir -p "$build/findings"
status=0
for seeds in fuzz/corpus/*/; do
    name="$(basename "$seeds")"
    corpus="$build/corpus/$name"
    log="$build/$name.log"
    mkdir -p "$corpus"
    echo "fuzz $name: ${seconds}s from $(find "$seeds" -type f | wc -l) seeds"
    # New inputs go to the first folder only: the committed seeds stay as
    # they are. Inputs are kept short and slow ones count as findings.
    if "$build/fuzz_$name" "$corpus" "$seeds" \
        -max_total_time="$seconds" -max_len=1024 -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$name-" >"$log" 2>&1; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        echo "fuzz $name: clean after ${runs:-?} executions"
    else
        status=1
        tail -n 40 "$log"
        echo "fuzz $name: FINDING, input in $build/findings/ (full log $log)"
    fi
done
exit "$status"
