#!/usr/bin/env bash
# Installs what the browser page needs beyond the C++ build, only what is
# missing: Emscripten (compiles the library to WebAssembly), Chromium and its
# driver (the browser the page's tests drive), and the npm packages of web/
# (send, under the page's server; playwright-core and axe-core, for its
# tests; exactly as web/package-lock.json records them). Run as root
# or with sudo available. The C++ test suite does not need any of this.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten chromium chromium-driver)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi

# The C++ toolchain comes along: the agreement test builds a native table.
bash scripts/setup.sh "${packages[@]}"

# npm ci again only when the lock file changed since the last install.
stamp=web/node_modules/.twoply-lock
if ! cmp -s web/package-lock.json "$stamp"; then
    echo "twoply web setup: npm ci in web/"
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
    cp web/package-lock.json "$stamp"
fi
