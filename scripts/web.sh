#!/usr/bin/env bash
# Builds the WebAssembly module and the page, then serves the page on
# 127.0.0.1 at a free port (or --port N) and prints its address. Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
[ -f build/wasm/CMakeCache.txt ] || cmake --preset wasm >/dev/null
cmake --build --preset wasm >/dev/null
echo "web: the morvex page is served at (Ctrl-C to stop):"
exec /usr/bin/python3 web/serve.py build/wasm/site "$@"
