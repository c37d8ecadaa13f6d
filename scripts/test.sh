#!/usr/bin/env bash
# Installs what is missing, configures, builds (warnings as errors) and runs
# the whole test suite. An optional argument names the preset: default
# (Debug), release or asan.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-default}"
bash scripts/setup.sh
cmake --preset "$preset" -DTWOPLY_WERROR=ON
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
