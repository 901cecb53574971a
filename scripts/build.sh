#!/usr/bin/env bash
# Builds both targets: build/native (libmorvex.so, tools, tests) and
# build/win32 (morvex.dll and its wine tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for preset in native win32 "$@"; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
