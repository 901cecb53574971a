#!/usr/bin/env bash
# Checks the two Windows packages as a host author unpacks them, side by
# side into one folder: every file's SHA-256 against SHA256SUMS, and each
# DLL's .gnu_debuglink resolving to the debug file from the symbols
# package, so that gdb shows source lines of the stripped DLL (and shows
# none once the debug file is taken away).
#
# usage: tests/package/check_package.sh PACKAGE.zip SYMBOLS.zip
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PACKAGE.zip SYMBOLS.zip" >&2; exit 2; }
package=$(realpath "$1")
symbols=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
cd "$work"
cmake -E tar xf "$package"
cmake -E tar xf "$symbols"
sha256sum --quiet -c SHA256SUMS || { echo "check_package: $1: a file does not match SHA256SUMS" >&2; exit 1; }

source_line() { gdb -batch -nx -ex 'info line npiGetFrame' "$1" 2>&1; }
for arch in x86 x64; do
    dll=$arch/morvex.dll
    with=$(source_line "$dll")
    case $with in
        *'of "morvex/plugin/exports.cpp" starts at address'*) ;;
        *) echo "check_package: $dll: gdb found no source line through .gnu_debuglink: $with" >&2; exit 1 ;;
    esac
    mv "$dll.debug" "$work/aside.debug"
    without=$(source_line "$dll")
    mv "$work/aside.debug" "$dll.debug"
    case $without in
        *'No line number information'*) ;;
        *) echo "check_package: $dll: source lines without its debug file: $without" >&2; exit 1 ;;
    esac
done
echo "check_package: SHA256SUMS hold; x86 and x64 morvex.dll find their debug files side by side"
