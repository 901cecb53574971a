#!/usr/bin/env bash
# Builds both DLLs and makes the packages a Windows host author takes:
#
#   build/package/morvex-<version>-windows.zip: x86/ and x64/ (morvex.dll,
#     morvex.lib for Visual Studio, libmorvex.dll.a for MinGW),
#     include/morvex/npi.h, morvex.def, host-guide.md, api-reference.md,
#     example_host.c, reference-frames.txt, transitions.png (the contact
#     sheet of the transitions, painted by morvex-render), CHANGELOG.md,
#     LICENSE and SHA256SUMS (of every other file);
#   build/package/morvex-<version>-windows-symbols.zip: x86/ and
#     x64/morvex.dll.debug, which each DLL's .gnu_debuglink names: unpacked
#     beside the first, a debugger finds them.
#
# The install layout of the win32 and win64 trees together. Each zip is
# written under a temporary name and renamed when complete; the script
# fails unless a package holds every file it lists.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
for preset in win32 win64 native; do
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
done
for preset in win32 win64; do
    cmake --build --preset "$preset" --target morvex morvex_import_libraries
done
cmake --build --preset native --target morvex morvex-render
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
    cmake --install "build/$preset" --prefix "$work/symbols" --component symbols >/dev/null
done
build/native/morvex-render --animation none --format none --jobs 2 --out "$work/sheet" >/dev/null
mv "$work/sheet/transitions.png" "$work/stage/transitions.png"

files=()
for arch in x86 x64; do files+=("$arch/morvex.dll" "$arch/morvex.lib" "$arch/libmorvex.dll.a"); done
files+=(include/morvex/npi.h morvex.def host-guide.md api-reference.md example_host.c reference-frames.txt
        transitions.png CHANGELOG.md LICENSE)
symbols=(x86/morvex.dll.debug x64/morvex.dll.debug)
for f in "${files[@]}"; do
    [ -f "$work/stage/$f" ] || { echo "package.sh: $f missing from the install" >&2; exit 1; }
done
for f in "${symbols[@]}"; do
    [ -f "$work/symbols/$f" ] || { echo "package.sh: $f missing from the symbols install" >&2; exit 1; }
done
(cd "$work/stage" && sha256sum "${files[@]}" > SHA256SUMS)
files+=(SHA256SUMS)

# One fixed date on every entry, not the time of the build.
make_zip() {  # FOLDER ZIP FILE...
    local folder=$1 zip=$2
    shift 2
    (cd "$folder" && cmake -E tar cf "$work/$zip" --format=zip --mtime="2026-01-01 00:00:00 UTC" "$@")
}
make_zip "$work/stage" "$name.zip" "${files[@]}"
make_zip "$work/symbols" "$name-symbols.zip" "${symbols[@]}"
mv -f "$work/$name.zip" "$out/$name.zip"
mv -f "$work/$name-symbols.zip" "$out/$name-symbols.zip"
echo "$out/$name.zip"
echo "$out/$name-symbols.zip"
