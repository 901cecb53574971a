#!/usr/bin/env bash
# Builds the native tree (Release) and runs the frame benchmark: every
# transition at 1920 x 1080 and 3840 x 2160 against one memcpy of the frame.
# --plain times the plain executor alone; other arguments go to the
# benchmark (--rounds=N, Google Benchmark's options).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=native
scripts/setup.sh
[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target morvex-bench
exec "build/$preset/morvex-bench" --benchmark_counters_tabular=true "$@"
