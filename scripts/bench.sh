#!/usr/bin/env bash
# Builds the native tree (Release) and runs the frame benchmark: every
# transition at 1920 x 1080 and 3840 x 2160 against one memcpy of the frame.
# Arguments go to the benchmark (--rounds=N, Google Benchmark's options).
# MORVEX_PLAIN_PATH=1 measures the plain path instead of the fast one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
[ -f build/native/CMakeCache.txt ] || cmake --preset native >/dev/null
cmake --build --preset native --target morvex-bench
exec build/native/morvex-bench --benchmark_counters_tabular=true "$@"
