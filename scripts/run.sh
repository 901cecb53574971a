#!/usr/bin/env bash
# Builds both targets and shows the plug-in's catalogue through the built
# library, as a host would see it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build/native/morvex-catalogue build/native/libmorvex.so
