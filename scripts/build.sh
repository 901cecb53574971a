#!/usr/bin/env bash
# Builds the four targets: build/native (libmorvex.so, tools, tests),
# build/win32 (the 32-bit morvex.dll and its wine tests), build/win64
# (the 64-bit morvex.dll and its wine tests) and build/wasm (the
# WebAssembly module, its npm package and the page); then the Python
# package's wheel, build/python/morvex-<version>-*.whl.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for preset in native win32 win64 wasm "$@"; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
done
# Offline, from Debian's setuptools and pybind11: no isolated build
# environment, which would fetch them from PyPI.
MORVEX_WERROR=ON /usr/bin/python3 -m pip wheel --quiet --no-build-isolation --no-deps --no-index \
    --wheel-dir build/python ./python
