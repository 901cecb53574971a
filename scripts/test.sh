#!/usr/bin/env bash
# Builds everything and runs every test: native (every frame test through
# both executors), native under AddressSanitizer and
# UndefinedBehaviorSanitizer, native under ThreadSanitizer, a bounded
# session of the boundary fuzzer, and the DLL under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh native-asan native-tsan fuzz
status=0
for preset in native native-asan native-tsan fuzz win32; do
    echo "== tests: $preset"
    ctest --preset "$preset" || status=1
done
exit $status
