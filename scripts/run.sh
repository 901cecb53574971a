#!/usr/bin/env bash
# Builds both targets and runs morvex-render with its built-in pictures: the
# contact sheet out/transitions.png and an animation per transition. Extra
# arguments go to morvex-render (see build/native/morvex-render --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build/native/morvex-render --out out "$@"
