#!/usr/bin/env bash
# Checks the two Windows packages as a host author unpacks them, side by
# side into one folder:
# - every file's SHA-256 against SHA256SUMS, and the symbols package's
#   against SHA256SUMS-symbols;
# - no file holds the path of the tree that built it;
# - each DLL's .gnu_debuglink resolving to the debug file from the symbols
#   package, so that gdb shows source lines of the stripped DLL (and shows
#   none once the debug file is taken away), and lists a line of
#   plugin/exports.cpp from the package's source/ folder;
# - a program built with CMake against the package (find_package(morvex),
#   morvex::morvex) for each architecture: with MinGW, painting a frame of
#   reference-frames.txt; and as Visual Studio builds, clang-cl compiling
#   and lld-link linking with its defaults (SafeSEH on for x86) through
#   morvex.lib, a host without a C runtime painting every frame of
#   reference-frames.txt. Both run under wine.
#
# usage: tests/package/check_package.sh PACKAGE.zip SYMBOLS.zip
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PACKAGE.zip SYMBOLS.zip" >&2; exit 2; }
package=$(realpath "$1")
symbols=$(realpath "$2")
. "$(dirname "$0")/check_setup.sh"
mkdir "$work/package"
cd "$work/package"
cmake -E tar xf "$package"
cp "$symbols" .
sha256sum --quiet -c SHA256SUMS-symbols || fail "$2 does not match SHA256SUMS-symbols"
cmake -E tar xf "$symbols"
rm "$(basename "$symbols")"
sha256sum --quiet -c SHA256SUMS || fail "$1: a file does not match SHA256SUMS"
if built_in=$(grep -rlF "$source_root" .); then
    fail "files that name the build's folder $source_root: $built_in"
fi

source_line() { gdb -batch -nx -ex 'info line npiGetFrame' "$1" 2>&1; }
for arch in x86 x64; do
    dll=$arch/morvex.dll
    with=$(source_line "$dll")
    case $with in
        *'of "plugin/exports.cpp" starts at address'*) ;;
        *) fail "$dll: gdb found no source line through .gnu_debuglink: $with" ;;
    esac
    listing=$(gdb -batch -nx -ex "directory $work/package/source" -ex 'list npiGetFrame' "$dll" 2>&1)
    case $listing in
        *'NPI_EXPORT int32_t NPI_CALL npiGetFrame('*) ;;
        *) fail "$dll: gdb lists no line of plugin/exports.cpp from source/: $listing" ;;
    esac
    mv "$dll.debug" "$work/aside.debug"
    without=$(source_line "$dll")
    mv "$work/aside.debug" "$dll.debug"
    case $without in
        *'No line number information'*) ;;
        *) fail "$dll: source lines without its debug file: $without" ;;
    esac
done

# The consumers, under wine in a prefix of their own.
export WINEPREFIX="$work/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$(command -v wine64 || echo /usr/lib/wine/wine64)" wineboot --init >/dev/null 2>&1
consumer=$source_root/tests/package/consumer
dlltool=$(command -v llvm-dlltool || command -v llvm-dlltool-14) || fail "llvm-dlltool not found"
reference=$work/package/reference-frames.txt
for arch in x86 x64; do
    if [ "$arch" = x86 ]; then
        triple=i686-w64-mingw32 wine_loader=wine
        "$dlltool" -m i386 --kill-at -d "$consumer/kernel32.def" -l "$work/kernel32-$arch.lib"
    else
        triple=x86_64-w64-mingw32 wine_loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
        sed 's/@[0-9]*$//' "$consumer/kernel32.def" > "$work/kernel32-x64.def"
        "$dlltool" -m i386:x86-64 -d "$work/kernel32-x64.def" -l "$work/kernel32-$arch.lib"
    fi
    for toolchain in mingw msvc; do
        tree=$work/consumer-$toolchain-$arch
        if [ "$toolchain" = mingw ]; then
            toolchain_options=(-DCMAKE_TOOLCHAIN_FILE="$source_root/cmake/toolchain-$triple.cmake"
                               -DCMAKE_EXE_LINKER_FLAGS=-static)
        else
            toolchain_options=(-DCMAKE_TOOLCHAIN_FILE="$consumer/clang-cl-toolchain.cmake"
                               -DMORVEX_CONSUMER_ARCH="$arch" -DMORVEX_KERNEL32_LIBRARY="$work/kernel32-$arch.lib")
        fi
        cmake -S "$consumer" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release "${toolchain_options[@]}" \
            -DCMAKE_PREFIX_PATH="$work/package" -DMORVEX_TESTS="$source_root/tests" >"$work/configure.log" 2>&1 ||
            { cat "$work/configure.log" >&2; fail "$toolchain $arch: the consumer does not configure"; }
        cmake --build "$tree" >"$work/build.log" 2>&1 ||
            { cat "$work/build.log" >&2; fail "$toolchain $arch: the consumer does not build"; }
        library=morvex.lib
        [ "$toolchain" = msvc ] || library=libmorvex.dll.a
        grep -qF "package/$arch/$library" "$tree/build.ninja" ||
            fail "$toolchain $arch: the consumer is not linked with $arch/$library"
        cp "$arch/morvex.dll" "$tree/"
        if [ "$toolchain" = mingw ]; then
            line=$(cd "$tree" && "$wine_loader" consumer.exe | tr -d '\r')
            grep -qxF "$line" "$reference" ||
                fail "mingw $arch: the consumer painted \"$line\", which reference-frames.txt does not list"
        else
            count=$(grep -c '^[0-9]' "$reference")
            result=$(cd "$tree" && "$wine_loader" consumer.exe < "$reference" | tr -d '\r')
            [ "$result" = "$count frames checked, 0 differ" ] ||
                fail "msvc $arch: the host without a C runtime: $result (of $count lines)"
        fi
    done
done
echo "check_package: SHA256SUMS and SHA256SUMS-symbols hold; no build path; x86 and x64 morvex.dll find their" \
     "debug files and sources side by side; CMake consumers built with MinGW and with clang-cl and lld-link" \
     "(SafeSEH) paint the reference frames"
