#!/usr/bin/env bash
# The browser page: the library compiled to WebAssembly with Emscripten, and
# the page's files, in build/web/site.
#
#   bash scripts/web.sh build          set up what is missing, then build
#   bash scripts/web.sh serve [PORT]   build, then serve on 127.0.0.1 (8010)
#   bash scripts/web.sh test           build, then the agreement, kernel and
#                                      browser tests (screenshots in
#                                      build/web/artifacts)
#   bash scripts/web.sh speed [ROUNDS] build, then the search speed of the
#                                      native build and of both WebAssembly
#                                      builds under node, on the same searches
#
# This build is apart from the CMake one: the native build never needs
# Emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."

site=build/web/site
native=build/web/native
tools=build/web/tools
# Warnings as errors, as in CI's native build; chars are signed everywhere,
# as the library's cells need.
flags=(-std=c++17 -O2 -fsigned-char -Wall -Wextra -Wpedantic -Werror -I.)
# The library's own sources and those of the layers above it (the play layer
# and the expert search), whatever files their folders hold.
library=(model/*.cpp search/*.cpp engine/*.cpp games/*.cpp play/*.cpp expert/*.cpp)

# Debian's Emscripten runs its optimiser under node, which finds Debian's
# acorn only there.
emxx() {
    NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" em++ "${flags[@]}" "$@"
}

# The page's module, plain (twoply.js) or with SIMD (twoply-simd.js): the
# page's module.js picks the one the browser runs.
page_module() {
    emxx "$@" "${library[@]}" web/pagegame.cpp web/binding.cpp \
        --bind -sMODULARIZE=1 -sEXPORT_NAME=createTwoply -sDYNAMIC_EXECUTION=0 \
        -sENVIRONMENT=web,worker,node -sALLOW_MEMORY_GROWTH=1
}

# A program of web/tools for node: its name, the output's name, then flags
# and any more sources of its own.
node_tool() {
    local name="$1" output="$2"
    shift 2
    emxx "$@" -Itests "${library[@]}" tests/support/searchset.cpp "web/tools/$name.cpp" \
        -sENVIRONMENT=node -sMODULARIZE=1 -sALLOW_MEMORY_GROWTH=1 -o "$tools/$output.js"
}

# The two builds at once: each is one compiler process.
build() {
    bash scripts/setup-web.sh
    mkdir -p "$site" "$native" "$tools"
    page_module -o "$site/twoply.js" &
    local plain=$!
    page_module -msimd128 -o "$site/twoply-simd.js" &
    local simd=$!
    wait "$plain"
    wait "$simd"
    # Every file of the page: its HTML, its styles, its modules and the
    # worker's scripts.
    cp web/page/*.html web/page/*.css web/page/*.js "$site/"
    # The native side of the agreement test, and the SIMD kernel's check.
    "${CXX:-c++}" "${flags[@]}" "${library[@]}" web/tools/agreement_table.cpp \
        -o "$native/agreement_table"
    node_tool kernel_check kernel_check -msimd128 tests/support/scan_compare.cpp
    echo "twoply web: built $site"
}

# The speed tool natively (optimised as the release preset builds it) and in
# both WebAssembly builds, one after the other so that they do not share
# the processor.
speed() {
    local rounds="${1:-5}"
    "${CXX:-c++}" "${flags[@]}" -O3 -DNDEBUG -Itests "${library[@]}" tests/support/searchset.cpp \
        web/tools/speed.cpp -o "$native/speed"
    node_tool speed speed
    node_tool speed speed-simd -msimd128
    echo "== native"
    "$native/speed" "$rounds"
    echo "== WebAssembly under node $(node --version)"
    node web/tools/run.mjs "$tools/speed.js" "$rounds"
    echo "== WebAssembly with SIMD under node $(node --version)"
    node web/tools/run.mjs "$tools/speed-simd.js" "$rounds"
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
    speed)
        build
        speed "${2:-5}"
        ;;
    test)
        build
        mkdir -p build/web/artifacts
        # Each file starts its own browser; one at a time keeps the timing
        # of the 2-core machines calm.
        node --test --test-concurrency=1 web/test/*.test.mjs
        ;;
    *)
        echo "usage: bash scripts/web.sh build | serve [PORT] | test | speed [ROUNDS]" >&2
        exit 2
        ;;
esac
