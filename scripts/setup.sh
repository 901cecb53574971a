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
    locales
    # morvex-render: picture input and scaling (libvips), output codecs, label
    # text and a font with Japanese glyphs; libjpeg for the tests' fixtures
    libvips-dev libpng-dev libjpeg62-turbo-dev libwebp-dev libfreetype-dev libfontconfig-dev
    fonts-ipafont-gothic
    # slideshow captions and titles, in their fallback order: Noto Sans CJK
    # (Japanese, Chinese, Korean, Latin), then DejaVu Sans
    fonts-noto-cjk fonts-dejavu-core
    # morvex-render slideshow: video encoding and containers through FFmpeg's
    # libraries, the music resampled by libswresample
    libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libavutil-dev libswresample-dev
    # slideshow transitions on the music's beats: onset detection
    libaubio-dev
    # slideshow motion: sub-pixel resampling of each frame
    libpixman-1-dev
    # the slideshow tests: ffprobe reads back what players see
    ffmpeg
    # morvex-render's tests: ImageMagick's scaling as the reference on a real
    # photo from a wallpaper package
    imagemagick lomiri-wallpapers
    # the fuzz preset: clang with its fuzzer and sanitizer runtimes
    clang libclang-rt-14-dev
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done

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
