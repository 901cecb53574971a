#!/usr/bin/env bash
# Builds the native tree (Release) and runs the frame benchmark: every
# transition at 1920 x 1080 and 3840 x 2160 against the faster of a memcpy
# and a streaming copy of the frame. Arguments go to the benchmark: --rgba
# (4-byte frames), --plain (the plain executor alone), --writers=NAME and
# --stores=KIND (a writing forced), --size=WxH, --rounds=N, and Google
# Benchmark's options.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=native
scripts/setup.sh
[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target morvex-bench
exec "build/$preset/morvex-bench" --benchmark_counters_tabular=true "$@"
