#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts twoply with
# the given arguments: with none, four in a row, you against the computer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target twoply_app >/dev/null
exec build/release/app/twoply "$@"
