#!/usr/bin/env bash
# Builds everything and runs every test: native, native under AddressSanitizer
# and UndefinedBehaviorSanitizer, native with the plain routines alone, and
# the DLL under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh native-asan native-plain
status=0
for preset in native native-asan native-plain win32; do
    echo "== tests: $preset"
    ctest --preset "$preset" || status=1
done
exit $status
