#!/usr/bin/env bash
# Builds everything and runs every test: native (every frame test through
# both executors), native under AddressSanitizer and
# UndefinedBehaviorSanitizer, native under ThreadSanitizer, a bounded
# session of the boundary fuzzer, and both DLLs under wine (32-bit and
# 64-bit); then makes the Windows package, which checks that it holds every
# file it lists.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh native-asan native-tsan fuzz
status=0
for preset in native native-asan native-tsan fuzz win32 win64; do
    echo "== tests: $preset"
    ctest --preset "$preset" || status=1
done
echo "== package"
scripts/package.sh || status=1
exit $status
