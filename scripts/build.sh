#!/usr/bin/env bash
# Builds the four targets: build/native (libmorvex.so, tools, tests),
# build/win32 (the 32-bit morvex.dll and its wine tests), build/win64
# (the 64-bit morvex.dll and its wine tests) and build/wasm (the
# WebAssembly module, its npm package and the page).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for preset in native win32 win64 wasm "$@"; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
