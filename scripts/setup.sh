#!/usr/bin/env bash
# Installs what building and testing morvex needs on Debian 12, as root.
# Quick and silent when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    # the two DLLs (each g++ package brings its C compiler, which the
    # example host needs) and wine for both: wine32 runs 32-bit programs,
    # wine64 64-bit ones
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
    wine wine32:i386 wine64
    # the package's check: the DLLs' debug files found through .gnu_debuglink
    gdb
    # morvex.lib in the short import format (llvm-dlltool), read back by
    # llvm-readobj; the package's Visual Studio-style consumer: clang-cl,
    # lld-link, llvm-mt and llvm-rc; the zips written by Python's zipfile
    llvm-14 lld-14 clang-14 python3
    # the Debian packages: cpack's dependencies (dpkg-shlibdeps, file) and
    # their check (lintian)
    dpkg-dev file lintian
    locales
    # morvex-render: picture input and scaling (libvips), output codecs, label
    # text and a font with Japanese glyphs; libjpeg for the tests' fixtures
    libvips-dev libpng-dev libjpeg62-turbo-dev libwebp-dev libfreetype-dev libfontconfig-dev
    fonts-ipafont-gothic
    # the frei0r plug-ins: frei0r.h; their tests run them in MLT's melt and in
    # GStreamer (its frei0r wrapper is in plugins-bad, pngdec and pngenc in
    # -good, videoconvert in -base) and decode melt's video with ffmpeg; the
    # benchmark times frei0r's own mixers beside them
    frei0r-plugins-dev frei0r-plugins melt
    # their Kdenlive descriptions' tests: Kdenlive's own descriptions (its
    # data, not the editor) beside them, both read with libxml2
    kdenlive-data libxml2-dev
    gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
    # GIF output, one frame at a time: palettes and the GIF writer
    libimagequant-dev libcgif-dev
    # slideshow captions and titles, laid out by pango and drawn by cairo,
    # in their fallback order: Noto Sans CJK (Japanese, Chinese, Korean,
    # Latin), then DejaVu Sans; emoji in colour from Noto Color Emoji
    libpango1.0-dev libcairo2-dev fonts-noto-cjk fonts-dejavu-core fonts-noto-color-emoji
    # morvex-render slideshow: video encoding and containers through FFmpeg's
    # libraries, the music resampled by libswresample
    libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libavutil-dev libswresample-dev
    # H.264: the processor features libx264 detects, to leave AVX-512 out
    libx264-dev
    # slideshow transitions on the music's beats: onset detection; the
    # tests' real song (as OGG, made MP3 and WAV) and aubio's own onset tool
    libaubio-dev fretsonfire-songs-muldjord aubio-tools
    # slideshow motion: sub-pixel resampling of each frame
    libpixman-1-dev
    # the slideshow tests: ffprobe reads back what players see
    ffmpeg
    # morvex-render's tests: ImageMagick's scaling as the reference on a real
    # photo from a wallpaper package
    imagemagick lomiri-wallpapers
    # the fuzz preset: clang with its fuzzer and sanitizer runtimes
    clang libclang-rt-14-dev
    # the wasm preset: emscripten, Node for the module's tests, headless
    # Chromium driven through chromedriver by selenium for the page's
    # tests (tsc checks the module's TypeScript declarations)
    emscripten nodejs node-typescript chromium chromium-driver python3-selenium
    # the Python package: its wheel built offline by setuptools through CMake
    # with pybind11, and its tests in a fresh venv of Debian's Python with
    # the system's NumPy, pytest, mypy and the recipes' PyAV, OpenCV, Pillow
    python3-dev python3-venv python3-pip python3-setuptools python3-wheel python3-pybind11 pybind11-dev
    python3-numpy python3-pytest mypy python3-av python3-opencv python3-pil
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
# npm packs the web module for its test; Debian ships it apart from nodejs,
# other builds of nodejs bring their own
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        sudo_if_needed dpkg --add-architecture i386
    fi
    echo "setup: installing ${missing[*]}"
    sudo_if_needed apt-get update -q
    sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# wine takes the ANSI code page from the locale: the Japanese one gives 932.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
    echo "setup: generating the ja_JP.UTF-8 locale"
    sudo_if_needed localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
