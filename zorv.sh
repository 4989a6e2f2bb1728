#!/usr/bin/env bash
# Zorv's one entry for building, running, testing and benchmarking.
#   ./zorv.sh run [file]   build optimised and start the program
#   ./zorv.sh test         build with sanitizers and run every test
#   ./zorv.sh bench        build optimised and run the benchmarks
# Each installs what it needs from Debian's packages when it is missing.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation2
          libopenblas-dev
          libxml2-utils qpdf librsvg2-bin poppler-utils
          qt6-image-formats-plugins libgif-dev
          qt6-multimedia-dev
          libfreexl-dev
          libqt6opengl6-dev xvfb xauth libgl1-mesa-dri
          ccache locales
          clang libclang-rt-14-dev)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

# The tests that turn numbers into text and back run in a comma locale as
# well as in C, and the import tests read files in the code pages of
# Russian and Japanese users: generate those locales when the machine lacks
# them (a fresh Debian has only C and C.UTF-8).
install_locales() {
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    for l in de_DE fr_FR ru_RU ja_JP; do
        locale -a 2>/dev/null | grep -qix "$l.utf-\?8" && continue
        $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
    done
}

configure() { # dir, extra cmake args...
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

case "${1:-}" in
run)
    shift
    install_missing
    configure build/release -DCMAKE_BUILD_TYPE=Release -DZORV_TESTS=OFF -DZORV_BENCH=OFF
    cmake --build build/release -j "$jobs" --target zorv
    exec build/release/src/zorv "$@"
    ;;
test)
    install_missing
    install_locales
    # Line tables are all the sanitizers' reports need; the libraries are
    # shared so that the test programs do not each carry a copy of them; the
    # benchmarks are built by `bench` alone.
    configure build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DZORV_SANITIZE=ON \
        -DZORV_SHARED_LIBS=ON -DZORV_UNITY=ON -DZORV_BENCH=OFF
    # The one test that needs ThreadSanitizer, which cannot share a build
    # with AddressSanitizer, builds and runs beside the main build: alone
    # after it, it left all cores but one idle.
    mkdir -p build/tsan
    bash tests/timeseries/pointspectrum_tsan.sh build/tsan > build/tsan/log 2>&1 &
    tsan=$!
    # The fuzz targets, which only clang builds, build beside it too (the
    # few sources they need, with Debian 12's clang), and replay their seeds.
    mkdir -p build/fuzz
    bash fuzz/check.sh build/fuzz > build/fuzz/log 2>&1 &
    fuzz=$!
    cmake --build build/asan -j "$jobs"
    wait "$tsan" || { cat build/tsan/log; exit 1; }
    wait "$fuzz" || { cat build/fuzz/log; exit 1; }
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir build/asan -j "$jobs" --output-on-failure --timeout 300
    ;;
bench)
    shift
    install_missing
    configure build/release -DCMAKE_BUILD_TYPE=Release -DZORV_TESTS=OFF -DZORV_BENCH=ON
    cmake --build build/release -j "$jobs" --target zorv_bench
    exec build/release/bench/zorv_bench "$@"
    ;;
*)
    echo "usage: $0 run [file] | test | bench [benchmark options]" >&2
    exit 2
    ;;
esac
