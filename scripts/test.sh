#!/usr/bin/env bash
# Builds everything and runs every test: native (every frame test through
# both executors), native under AddressSanitizer and
# UndefinedBehaviorSanitizer, native under ThreadSanitizer, a bounded
# session of the boundary fuzzer, both DLLs under wine (32-bit and
# 64-bit), and the WebAssembly module under Node and its page in headless
# Chromium (screenshots in build/wasm/test-artefacts); then makes the
# Windows package, which checks that it holds every file it lists.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh native-asan native-tsan fuzz
status=0
for preset in native native-asan native-tsan fuzz win32 win64 wasm; do
    echo "== tests: $preset"
    ctest --preset "$preset" || status=1
done
echo "== package"
scripts/package.sh || status=1
exit $status
