#!/usr/bin/env bash
# Installs what is missing, configures, builds (warnings as errors) and runs
# the whole test suite. An optional argument names the preset: default
# (Debug), release, asan (the sanitizers, built with clang 14) or clang
# (Debug, built with clang 14).
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-default}"
if [ "$preset" = clang ]; then
    bash scripts/setup.sh clang-14
elif [ "$preset" = asan ]; then
    bash scripts/setup.sh clang-14 libclang-rt-14-dev
else
    bash scripts/setup.sh
fi
cmake --preset "$preset" -DTWOPLY_WERROR=ON
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
