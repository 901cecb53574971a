#!/usr/bin/env bash
# Makes the packages: for Windows host authors (windows) and for Debian
# (debian); both when no argument names one.
#
# windows - builds both DLLs and makes
#   build/package/morvex-<version>-windows.zip: x86/ and x64/ (morvex.dll,
#     morvex.lib for Visual Studio, libmorvex.dll.a for MinGW),
#     include/morvex/npi.h, lib/cmake/morvex/ (the CMake package),
#     morvex.def, host-guide.md, api-reference.md, example_host.c,
#     reference-frames.txt, transitions.png (the contact sheet of the
#     transitions, painted by morvex-render), CHANGELOG.md, LICENSE,
#     SHA256SUMS-symbols (of the symbols package) and SHA256SUMS (of every
#     other file);
#   build/package/morvex-<version>-windows-symbols.zip: x86/ and
#     x64/morvex.dll.debug, which each DLL's .gnu_debuglink names (unpacked
#     beside the first, a debugger finds them), and source/, the sources
#     the debug information names.
#   The install layout of the win32 and win64 trees together.
# debian - builds the native parts in build/deb (installed under /usr) and
#   makes build/package/<package>_<version>-1_<architecture>.deb with cpack:
#   libmorvex0, libmorvex-dev, morvex-tools and frei0r-plugins-morvex
#   (cmake/MorvexDebianPackages.cmake).
#
# Each package is written under a temporary name and renamed when
# complete; the script fails unless a zip holds every file it lists.
set -euo pipefail
cd "$(dirname "$0")/.."
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(windows debian)
for kind in "${kinds[@]}"; do
    case $kind in
        windows|debian) ;;
        *) echo "usage: $0 [windows] [debian]" >&2; exit 2 ;;
    esac
done
scripts/setup.sh
out="$PWD/build/package"
mkdir -p "$out"
work=$(mktemp -d "$out/.package.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM

debian_packages() {
    [ -f build/deb/CMakeCache.txt ] || cmake --preset deb >/dev/null
    cmake --build --preset deb
    rm -rf build/deb/debian-packages
    # cpack warns about each plug-in that it has no soname (they are
    # modules, not libraries): its log is shown only when it fails.
    (cd build/deb && cpack --config CPackConfig.cmake >cpack.log 2>&1) || { cat build/deb/cpack.log >&2; exit 1; }
    local deb
    for deb in build/deb/debian-packages/*.deb; do
        cp "$deb" "$work/" && mv -f "$work/$(basename "$deb")" "$out/"
        echo "$out/$(basename "$deb")"
    done
}

windows_packages() {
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

    # Each tree installed apart, then merged: a file both install (the
    # header, the documents, the CMake package, the sources) must be the
    # same from either, or the zip would hold whichever came last.
    for preset in win32 win64; do
        cmake --install "build/$preset" --prefix "$work/$preset/stage" >/dev/null
        cmake --install "build/$preset" --prefix "$work/$preset/symbols" --component symbols >/dev/null
    done
    for part in stage symbols; do
        cp -a "$work/win32/$part" "$work/$part"
        while IFS= read -r -d '' f; do
            if [ -e "$work/$part/$f" ]; then
                cmp -s "$work/win64/$part/$f" "$work/$part/$f" ||
                    { echo "package.sh: $f differs between the win32 and win64 installs" >&2; exit 1; }
            else
                mkdir -p "$(dirname "$work/$part/$f")" && cp -a "$work/win64/$part/$f" "$work/$part/$f"
            fi
        done < <(cd "$work/win64/$part" && find . -type f -print0)
    done
    build/native/morvex-render --animation none --format none --jobs 2 --out "$work/sheet" >/dev/null
    mv "$work/sheet/transitions.png" "$work/stage/transitions.png"

    files=()
    for arch in x86 x64; do files+=("$arch/morvex.dll" "$arch/morvex.lib" "$arch/libmorvex.dll.a"); done
    files+=(include/morvex/npi.h lib/cmake/morvex/morvex-config.cmake lib/cmake/morvex/morvex-config-version.cmake
            morvex.def host-guide.md api-reference.md example_host.c reference-frames.txt
            transitions.png CHANGELOG.md LICENSE)
    symbols=(x86/morvex.dll.debug x64/morvex.dll.debug)
    [ -f "$work/symbols/source/plugin/exports.cpp" ] || { echo "package.sh: sources missing from the symbols install" >&2; exit 1; }
    mapfile -t sources < <(cd "$work/symbols" && find source -type f | LC_ALL=C sort)
    for f in "${files[@]}"; do
        [ -f "$work/stage/$f" ] || { echo "package.sh: $f missing from the install" >&2; exit 1; }
    done
    for f in "${symbols[@]}"; do
        [ -f "$work/symbols/$f" ] || { echo "package.sh: $f missing from the symbols install" >&2; exit 1; }
    done

    # Nothing of the build's time or folder in a zip: one fixed date on
    # every entry, no owners, access or change times.
    make_zip() {  # FOLDER ZIP FILE...
        local folder=$1 zip=$2
        shift 2
        /usr/bin/python3 scripts/make_zip.py "$work/$zip" "$folder" "$@"
    }
    make_zip "$work/symbols" "$name-symbols.zip" "${symbols[@]}" "${sources[@]}"
    (cd "$work" && sha256sum "$name-symbols.zip" > stage/SHA256SUMS-symbols)
    files+=(SHA256SUMS-symbols)
    (cd "$work/stage" && sha256sum "${files[@]}" > SHA256SUMS)
    files+=(SHA256SUMS)
    make_zip "$work/stage" "$name.zip" "${files[@]}"
    mv -f "$work/$name.zip" "$out/$name.zip"
    mv -f "$work/$name-symbols.zip" "$out/$name-symbols.zip"
    echo "$out/$name.zip"
    echo "$out/$name-symbols.zip"
}

for kind in "${kinds[@]}"; do "${kind}_packages"; done
