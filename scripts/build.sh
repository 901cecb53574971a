#!/usr/bin/env bash
# Builds the three targets: build/native (libmorvex.so, tools, tests),
# build/win32 (the 32-bit morvex.dll and its wine tests) and build/win64
# (the 64-bit morvex.dll and its wine tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for preset in native win32 win64 "$@"; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
