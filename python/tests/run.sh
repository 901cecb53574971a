#!/usr/bin/env bash
# Installs the built wheel, build/python/morvex-<version>-*.whl, into a
# fresh virtual environment on Debian's Python (with the system's NumPy,
# PyAV, OpenCV, Pillow, mypy and pytest), and runs the package's tests there,
# against build/native/libmorvex.so. Arguments go to pytest.
set -euo pipefail
cd "$(dirname "$0")/../.."
version=$(sed -n 's/^#define MORVEX_VERSION_STRING "\(.*\)"$/\1/p' include/morvex/npi.h)
wheels=(build/python/morvex-"$version"-*.whl)
[ -f "${wheels[0]}" ] || { echo "python/tests/run.sh: no wheel build/python/morvex-$version-*.whl; build it with scripts/build.sh" >&2; exit 1; }
venv=build/python/test-venv
rm -rf "$venv"
/usr/bin/python3 -m venv --system-site-packages "$venv"
"$venv/bin/python" -m pip install --quiet --no-index "${wheels[@]}"
# From outside the sources, so that morvex is the installed one.
cd build/python
exec "test-venv/bin/python" -P -m pytest -p no:cacheprovider ../../python/tests "$@"
