#!/usr/bin/env bash
# Fuzzes the plug-in's boundary for a given time, growing a corpus that is
# kept between runs in build/fuzz/long-session/corpus; crashes, leaks and
# hangs land in build/fuzz/long-session/artifacts/.
#
#   scripts/fuzz.sh [SECONDS] [libFuzzer options...]
#   scripts/fuzz.sh 3600 -fork=4      # an hour on four processes
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
seconds=${1:-600}
[ $# -gt 0 ] && shift
[ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
exec bash fuzz/run_session.sh build/fuzz/morvex_npi_fuzzer build/fuzz/fuzz-seeds:fuzz/regressions \
    build/fuzz/long-session -max_total_time="$seconds" "$@"
