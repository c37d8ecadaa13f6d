#!/usr/bin/env bash
# Formats every C++ source of the project with clang-format 14 and the
# committed .clang-format; with --check, changes nothing and fails when a
# file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    clang-format-14 --dry-run --Werror "${files[@]}"
    echo "format: ${#files[@]} files formatted"
else
    clang-format-14 -i "${files[@]}"
fi
