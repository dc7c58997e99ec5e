#!/usr/bin/env bash
# Installs the Debian packages Vendra needs to build, run and test. Idempotent: packages already
# present are not touched, and apt is not called at all when nothing is missing.
# With --reference it also installs what the PyTorch reference and the benchmarks need; with --fuzz,
# what the fuzz targets need (clang with its libFuzzer and sanitizer runtimes, LLVM's OpenMP).
set -euo pipefail

packages=(
    # toolchain
    cmake ninja-build g++ pkg-config clang-format
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # libraries
    nlohmann-json3-dev libicu-dev zlib1g-dev libcurl4-openssl-dev libssl-dev libcld2-dev libdnnl-dev
    libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
    # the window application: Qt Core, Gui, Widgets, Network, Multimedia and Svg; lrelease and
    # Qt6LinguistTools for the interface translations
    qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-multimedia-dev qt6-svg-dev
    # Qt's own texts (standard buttons, file dialogs, key names in the menus) translated
    qt6-translations-l10n
    # the preview's decoding (Qt Multimedia's GStreamer back end), a font for the Japanese
    # interface, and an X server for the playback test
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav fonts-ipafont-gothic
    xvfb xauth
    # media and archive tools used by tests
    ffmpeg espeak-ng sox zip unzip
    # setpriv (tests that run the program as an ordinary user) and GNU time (memory benchmark)
    util-linux time
)
if [[ "${1:-}" == "--reference" ]]; then
    packages+=(python3 python3-numpy python3-torch libopenblas0-openmp)
fi
if [[ "${1:-}" == "--fuzz" ]]; then
    packages+=(clang libclang-rt-14-dev libomp-dev)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if ((EUID != 0)); then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq >&2
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
