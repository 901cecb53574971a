#!/usr/bin/env bash
# Builds both DLLs and makes the package a Windows host author takes:
# build/package/morvex-<version>-windows.zip, holding x86/morvex.dll,
# x64/morvex.dll, include/morvex/npi.h, host-guide.md, example_host.c and
# LICENSE (the install layout of the win32 and win64 trees together).
# The zip is written under a temporary name and renamed when complete.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for preset in win32 win64; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target morvex
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
[ -n "$version" ] || { echo "package.sh: build/win32/CMakeCache.txt: no project version" >&2; exit 1; }
name="morvex-$version-windows"
out="$PWD/build/package"
mkdir -p "$out"
work=$(mktemp -d "$out/.$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

for preset in win32 win64; do
    cmake --install "build/$preset" --prefix "$work/stage" >/dev/null
done
files=(x86/morvex.dll x64/morvex.dll include/morvex/npi.h host-guide.md example_host.c LICENSE)
for f in "${files[@]}"; do
    [ -f "$work/stage/$f" ] || { echo "package.sh: $f missing from the install" >&2; exit 1; }
done
# One fixed date on every entry, not the time of the build.
(cd "$work/stage" && cmake -E tar cf "$work/$name.zip" --format=zip --mtime="2026-01-01 00:00:00 UTC" "${files[@]}")
mv -f "$work/$name.zip" "$out/$name.zip"
echo "$out/$name.zip"
