#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts twoply with
# the given arguments: with none, four in a row, you against the computer.
# The build's output goes to a log, shown only when the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
program=build/release/app/twoply
log=build/play-build.log
if [ ! -x "$program" ]; then
    echo "twoply: building the program (the first time takes a while)" >&2
fi
mkdir -p build
if ! { cmake --preset release && cmake --build --preset release --target twoply_app; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "twoply: the build failed (its output is above and in $log)" >&2
    exit 1
fi
exec "$program" "$@"
