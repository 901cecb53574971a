#!/usr/bin/env bash
# Builds both targets and runs morvex-render with its built-in pictures: the
# contact sheet out/transitions.png and an animation per transition, then
# out/slideshow.mp4, a slideshow of the two pictures showing every transition
# once. Extra arguments go to the first run (see build/native/morvex-render
# --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build/native/morvex-render --out out "$@"
build/native/morvex-render slideshow --built-in --hold 0.5 --duration 1 -o out/slideshow.mp4
