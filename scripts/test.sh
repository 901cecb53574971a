#!/usr/bin/env bash
# Builds everything and runs every test: native (every frame test through
# both executors), native under AddressSanitizer and
# UndefinedBehaviorSanitizer, native under ThreadSanitizer, a bounded
# session of the boundary fuzzer, both DLLs under wine (32-bit and
# 64-bit), and the WebAssembly module under Node and its page in headless
# Chromium (screenshots in build/wasm/test-artefacts), and the Python
# package's wheel installed into a fresh venv under pytest; then makes the
# packages, which checks that the zips hold every file they list, and
# checks them unpacked: the Windows zips (checksums, no build path, debug
# files and sources, CMake consumers with MinGW and with clang-cl and
# lld-link as Visual Studio links), the same zips again from a copy of the
# sources elsewhere (byte for byte), and the Debian packages (lintian, the
# native install whole, the plug-ins in melt, CMake and pkg-config
# consumers).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh native-asan native-tsan fuzz
status=0
for preset in native native-asan native-tsan fuzz win32 win64 wasm; do
    echo "== tests: $preset"
    ctest --preset "$preset" || status=1
done
echo "== tests: python"
python/tests/run.sh -q || status=1
echo "== package"
if scripts/package.sh; then
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
    zips=("build/package/morvex-$version-windows.zip" "build/package/morvex-$version-windows-symbols.zip")
    tests/package/check_package.sh "${zips[@]}" || status=1
    tests/package/check_reproducible.sh "${zips[@]}" || status=1
    tests/package/check_debian_packages.sh build/deb build/native build/package || status=1
else
    status=1
fi
exit $status
