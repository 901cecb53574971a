#!/usr/bin/env bash
# The same sources give the same packages, whatever folder they and their
# build trees lie in: copies the sources to another folder, builds there
# only what the Windows packages hold (both DLLs, their import libraries
# and debug files, and the native morvex-render that paints the contact
# sheet; no tests), makes the packages and compares them byte for byte
# with the given ones.
#
# usage: tests/package/check_reproducible.sh PACKAGE.zip SYMBOLS.zip
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PACKAGE.zip SYMBOLS.zip" >&2; exit 2; }
package=$(realpath "$1")
symbols=$(realpath "$2")
. "$(dirname "$0")/check_setup.sh"

copy=$work/elsewhere/sources
mkdir -p "$copy"
(cd "$source_root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$copy") ||
    fail "cannot copy the sources of $source_root"
for preset in win32 win64 native; do
    (cd "$copy" && cmake --preset "$preset" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1) ||
        { cat "$work/configure.log" >&2; fail "$preset does not configure in $copy"; }
done
(cd "$copy" && scripts/package.sh windows >"$work/package.log" 2>&1) ||
    { cat "$work/package.log" >&2; fail "scripts/package.sh fails in $copy"; }
for zip in "$package" "$symbols"; do
    again=$copy/build/package/$(basename "$zip")
    cmp -s "$zip" "$again" || fail "$(basename "$zip") differs when built in $copy:
$(cd "$work" && mkdir -p a b && (cd a && cmake -E tar xf "$zip") && (cd b && cmake -E tar xf "$again") && diff -rq a b)"
    echo "check_reproducible: $(basename "$zip"): the same bytes from $copy (SHA-256 $(sha256sum "$zip" | cut -d' ' -f1))"
done
