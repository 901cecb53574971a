#!/usr/bin/env bash
# Builds the DLL and makes the release a Windows user takes:
# build/win32/package/morvex-<version>-win32.zip (morvex.dll,
# include/morvex/npi.h, README, LICENSE).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
[ -f build/win32/CMakeCache.txt ] || cmake --preset win32 >/dev/null
cmake --build --preset win32
(cd build/win32 && cpack --config CPackConfig.cmake >/dev/null)
ls build/win32/package/morvex-*-win32.zip
