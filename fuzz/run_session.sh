#!/usr/bin/env bash
# Runs the boundary fuzzer on a corpus directory grown from the seeds.
#
#   run_session.sh [--fresh] FUZZER SEEDS WORKDIR [libFuzzer options...]
#
# SEEDS is one directory or several separated by colons; they are read, never
# written. Every input in them is run first, under the same time-out.
# WORKDIR/corpus collects the inputs found; crashes, leaks and time-outs
# land in WORKDIR/artifacts/. --fresh empties the corpus first and runs
# repeatably: no address randomisation (comparisons of addresses feed the
# mutations) and no reloading of the corpus on a timer, so that a fixed
# -seed and -runs try the same inputs every time. The last lines printed are
# libFuzzer's statistics.
set -euo pipefail
fresh=0
if [ "${1:-}" = "--fresh" ]; then fresh=1; shift; fi
if [ $# -lt 3 ]; then
    echo "usage: $0 [--fresh] FUZZER SEEDS WORKDIR [libFuzzer options...]" >&2
    exit 2
fi
fuzzer=$1 seeds=$2 workdir=$3
case "$seeds" in *" "*) echo "$0: seed directories must not contain spaces" >&2; exit 2 ;; esac
shift 3
here=$(cd "$(dirname "$0")" && pwd)
runner=()
if [ $fresh -eq 1 ]; then
    rm -rf "$workdir/corpus"
    set -- -reload=0 "$@"
    if setarch "$(uname -m)" -R true 2>/dev/null; then runner=(setarch "$(uname -m)" -R); fi
fi
mkdir -p "$workdir/corpus" "$workdir/artifacts"
# Inputs hold two pictures of up to 64 KiB each; a frame taking over 10 s
# is a hang.
"${runner[@]}" "$fuzzer" -dict="$here/npi.dict" -max_len=140000 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$workdir/artifacts/" "$@" \
    "$workdir/corpus" ${seeds//:/ } 2>&1 | tee "$workdir/session.log" | grep -E '^(#|Done|stat::|INFO: seed|==|SUMMARY|boundary check)' | tail -40
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
    echo "fuzz session failed (exit $status); log: $workdir/session.log" >&2
    grep -E 'ERROR|runtime error|boundary check failed|Test unit written' "$workdir/session.log" | head -20 >&2 || true
fi
exit "$status"
