#!/usr/bin/env bash
# Checks the Debian packages as a user and a packager meet them, unpacked
# with dpkg -x into scratch roots (nothing is installed on this machine):
# - lintian reports no error (its warnings are printed); no file names a
#   folder of the build;
# - together they hold every file of the native install of the tree they
#   were made from, whatever component its rule names, each once; the
#   library, its soname, the development files, the tool and the plug-ins
#   (and whatever else the install puts beside them for editors) in their
#   packages, with the dependencies between them and dpkg-shlibdeps's;
# - the packaged library paints every frame of reference-frames.txt;
# - melt finds the packaged plug-ins, one per transition, in
#   usr/lib/frei0r-1 (FREI0R_PATH points there, as the installed folder is
#   on melt's own path);
# - morvex-render from a root holding only libmorvex0 and morvex-tools
#   loads the packaged library by its soname;
# - programs built against the packaged development files, with CMake
#   (find_package(morvex)) and with pkg-config, and against a plain
#   `cmake --install` of the native tree, paint a reference frame.
#
# usage: tests/package/check_debian_packages.sh DEB_TREE NATIVE_TREE PACKAGE_DIR
#   DEB_TREE: the tree the packages were made from (build/deb);
#   NATIVE_TREE: a native tree with reference_frames built (build/native)
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 DEB_TREE NATIVE_TREE PACKAGE_DIR" >&2; exit 2; }
deb_tree=$(realpath "$1")
native_tree=$(realpath "$2")
packages=$(realpath "$3")
. "$(dirname "$0")/check_setup.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$deb_tree/CMakeCache.txt")
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
count=$(sed -n 's/^#define NPI_TRANSITION_COUNT \([0-9]*\)$/\1/p' "$source_root/include/morvex/npi.h")
names=(libmorvex0 libmorvex-dev morvex-tools frei0r-plugins-morvex)
declare -A deb
for name in "${names[@]}"; do
    deb[$name]=$packages/${name}_$version-1_$arch.deb
    [ -f "${deb[$name]}" ] || fail "no ${deb[$name]}"
    [ "$(dpkg-deb -f "${deb[$name]}" Package)" = "$name" ] || fail "${deb[$name]}: not the package $name"
done

# lintian: errors fail, warnings are shown.
lintian --tag-display-limit 0 "${deb[@]}" >"$work/lintian.txt" 2>&1 || true
grep -v '^running with root privileges' "$work/lintian.txt" || true
if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian reports errors"; fi

# Every file of the native install, in exactly one package.
cmake --install "$deb_tree" --prefix "$work/install/usr" >/dev/null
(cd "$work/install" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed.txt"
: >"$work/packaged.txt"
for name in "${names[@]}"; do
    dpkg-deb -c "${deb[$name]}" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | grep -v "^usr/share/doc/$name/" |
        sed "s|\$| $name|" >>"$work/packaged.txt"
    for doc in copyright changelog.Debian.gz; do
        dpkg-deb -c "${deb[$name]}" | grep -q " ./usr/share/doc/$name/$doc\$" || fail "$name: no usr/share/doc/$name/$doc"
    done
done
LC_ALL=C sort "$work/packaged.txt" -o "$work/packaged.txt"
cut -d' ' -f1 "$work/packaged.txt" | LC_ALL=C sort | uniq -d >"$work/twice.txt"
[ ! -s "$work/twice.txt" ] || fail "files in more than one package: $(cat "$work/twice.txt")"
if ! diff <(cut -d' ' -f1 "$work/packaged.txt") "$work/installed.txt" >"$work/missing.txt"; then
    fail "the packages and the native install differ (< packaged only, > installed only):
$(cat "$work/missing.txt")"
fi
in_package() {  # FILE PACKAGE
    grep -qxF "$1 $2" "$work/packaged.txt" || fail "$1 is not in $2"
}
libdir=usr/lib/$multiarch
in_package "$libdir/libmorvex.so.$version" libmorvex0
in_package "$libdir/libmorvex.so.${version%%.*}" libmorvex0
for file in usr/include/morvex/npi.h "$libdir/libmorvex.so" "$libdir/pkgconfig/morvex.pc" \
            "$libdir/cmake/morvex/morvex-config.cmake" "$libdir/cmake/morvex/morvex-config-version.cmake"; do
    in_package "$file" libmorvex-dev
done
in_package usr/bin/morvex-render morvex-tools
# The plug-ins, and every file the install puts for editors beside them.
plugins=$(grep -c '^usr/lib/frei0r-1/morvex-[a-z0-9-]*\.so frei0r-plugins-morvex$' "$work/packaged.txt" || true)
[ "$plugins" = "$count" ] || fail "frei0r-plugins-morvex holds $plugins plug-ins, not $count"
while read -r file name; do
    case $file in
        usr/lib/frei0r-1/*|usr/share/kdenlive/*|usr/share/mlt*)
            [ "$name" = frei0r-plugins-morvex ] || fail "$file is in $name, not frei0r-plugins-morvex" ;;
    esac
done <"$work/packaged.txt"

# Dependencies.
depends() { dpkg-deb -f "${deb[$1]}" Depends; }
case $(depends libmorvex-dev) in *"libmorvex0 (= $version-1)"*) ;; *) fail "libmorvex-dev: Depends $(depends libmorvex-dev)" ;; esac
case $(depends morvex-tools) in *"libmorvex0 (>= $version)"*) ;; *) fail "morvex-tools: Depends $(depends morvex-tools)" ;; esac
for name in libmorvex0 morvex-tools frei0r-plugins-morvex; do
    case $(depends "$name") in *libc6*) ;; *) fail "$name: no dependencies from dpkg-shlibdeps: $(depends "$name")" ;; esac
done
case $(depends morvex-tools) in *libvips*) ;; *) fail "morvex-tools: no libvips among $(depends morvex-tools)" ;; esac
soname=$(readelf -d "$deb_tree/libmorvex.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libmorvex.so.${version%%.*}" ] || fail "libmorvex.so's soname is $soname"
dpkg-deb -I "${deb[libmorvex0]}" shlibs | grep -qx "libmorvex ${version%%.*} libmorvex0 (>= $version-1)" ||
    fail "libmorvex0: its shlibs file does not name it"
dpkg-deb -I "${deb[libmorvex0]}" triggers | grep -qx "activate-noawait ldconfig" || fail "libmorvex0: no ldconfig trigger"

# Everything unpacked into one root, naming no folder of the build.
root=$work/root
for name in "${names[@]}"; do dpkg -x "${deb[$name]}" "$root"; done
if built_in=$(grep -rlF -e "$source_root" -e "$deb_tree" "$root"); then
    fail "files that name the build's folders: $built_in"
fi

# The packaged library paints every reference frame.
export LD_LIBRARY_PATH=$root/$libdir
ldd "$native_tree/reference_frames" | grep -qF "$root/$libdir/libmorvex.so.${version%%.*}" ||
    fail "reference_frames does not load the packaged library"
"$native_tree/reference_frames" >"$work/reference-frames.txt"
cmp -s "$work/reference-frames.txt" "$source_root/docs/reference-frames.txt" ||
    fail "the packaged library paints other frames than docs/reference-frames.txt"
unset LD_LIBRARY_PATH

# melt, from the packaged plug-ins.
listing=$(FREI0R_PATH=$root/usr/lib/frei0r-1 melt -query transitions 2>/dev/null)
found=$(grep -c '^  - frei0r\.morvex-' <<<"$listing" || true)
[ "$found" = "$count" ] || fail "melt lists $found of the $count packaged plug-ins"

# The tool, beside only its own dependency.
lean=$work/lean-root
dpkg -x "${deb[libmorvex0]}" "$lean"
dpkg -x "${deb[morvex-tools]}" "$lean"
tool_listing=$("$lean/usr/bin/morvex-render" --list) || fail "the packaged morvex-render --list failed"
grep -qF "$lean/$libdir/libmorvex.so.${version%%.*}" <<<"$tool_listing" ||
    fail "the packaged morvex-render did not load the packaged library: $tool_listing"

# Programs built against the development files: the packaged ones, and a
# plain install of the native tree (lib/ under the prefix).
cmake --install "$native_tree" --prefix "$work/prefix" >/dev/null
consumer=$source_root/tests/package/consumer
reference_line() {  # WHAT LIBRARY_DIR PROGRAM
    local line
    line=$(LD_LIBRARY_PATH=$2 "$3") || fail "$1: the consumer failed"
    grep -qxF "$line" "$source_root/docs/reference-frames.txt" ||
        fail "$1: the consumer painted \"$line\", which reference-frames.txt does not list"
}
consumers=0
for prefix in "$root/usr" "$work/prefix"; do
    pc=$(find "$prefix" -name morvex.pc)
    [ -n "$pc" ] || fail "$prefix: no morvex.pc"
    library_dir=$(dirname "$(dirname "$pc")")
    tree=$work/consumer-$((consumers += 1))
    cmake -S "$consumer" -B "$tree" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DMORVEX_TESTS="$source_root/tests" \
        >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "$prefix: the CMake consumer does not configure"; }
    cmake --build "$tree" >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; fail "$prefix: the CMake consumer does not build"; }
    reference_line "CMake, $prefix" "$library_dir" "$tree/consumer"
    # shellcheck disable=SC2046  # the flags are words
    cc -std=c89 -pedantic -Wall -Wextra -Werror -I"$source_root/tests" "$consumer/consumer.c" -o "$tree/pkg-config-consumer" \
        $(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs morvex) ||
        fail "$prefix: the consumer does not build with pkg-config --cflags --libs morvex"
    reference_line "pkg-config, $prefix" "$library_dir" "$tree/pkg-config-consumer"
done
echo "check_debian_packages: ${names[*]}: lintian without errors; the native install whole; the packaged library" \
     "paints the reference frames; melt lists the $count plug-ins; morvex-render loads the library by its soname;" \
     "CMake and pkg-config consumers paint"
