#!/usr/bin/env bash
# The browser page: the library compiled to WebAssembly with Emscripten, and
# the page's files, in build/web/site.
#
#   bash scripts/web.sh build          set up what is missing, then build
#   bash scripts/web.sh serve [PORT]   build, then serve on 127.0.0.1 (8010)
#   bash scripts/web.sh test           build, then the agreement and browser
#                                      tests (screenshots in build/web/artifacts)
#
# This build is apart from the CMake one: the native build never needs
# Emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."

site=build/web/site
native=build/web/native
# Warnings as errors, as in CI's native build; chars are signed everywhere,
# as the library's cells need.
flags=(-std=c++17 -O2 -fsigned-char -Wall -Wextra -Wpedantic -Werror -I.)
# The library's own sources and those of the layers above it (the play layer
# and the expert search), whatever files their folders hold.
library=(model/*.cpp search/*.cpp engine/*.cpp games/*.cpp play/*.cpp expert/*.cpp)

build() {
    bash scripts/setup-web.sh
    mkdir -p "$site" "$native"
    # Debian's Emscripten runs its optimiser under node, which finds
    # Debian's acorn only there.
    NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" em++ "${flags[@]}" \
        "${library[@]}" web/pagegame.cpp web/binding.cpp \
        --bind -sMODULARIZE=1 -sEXPORT_NAME=createTwoply -sDYNAMIC_EXECUTION=0 \
        -sENVIRONMENT=web,worker,node -sALLOW_MEMORY_GROWTH=1 \
        -o "$site/twoply.js"
    cp web/page/index.html web/page/style.css web/page/app.js web/page/worker.js "$site/"
    # The native side of the agreement test.
    "${CXX:-c++}" "${flags[@]}" "${library[@]}" web/tools/agreement_table.cpp \
        -o "$native/agreement_table"
    echo "twoply web: built $site"
}

command="${1:-}"
case "$command" in
    build)
        build
        ;;
    serve)
        build
        exec node web/serve.mjs "$site" --port "${2:-8010}"
        ;;
    test)
        build
        mkdir -p build/web/artifacts
        # Each file starts its own browser; one at a time keeps the timing
        # of the 2-core machines calm.
        node --test --test-concurrency=1 web/test/*.test.mjs
        ;;
    *)
        echo "usage: bash scripts/web.sh build | serve [PORT] | test" >&2
        exit 2
        ;;
esac
