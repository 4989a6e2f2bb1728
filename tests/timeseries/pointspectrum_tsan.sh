#!/usr/bin/env bash
# Builds pointspectrum_tsan_test.cpp with ThreadSanitizer (the computation
# and the library sources it draws on, no Qt) and runs it; any race report
# fails the run. Usage: tests/timeseries/pointspectrum_tsan.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/tsan}
mkdir -p "$out"
g++ -std=c++20 -O1 -g -fsanitize=thread -Isrc -o "$out/pointspectrum_tsan_test" \
    tests/timeseries/pointspectrum_tsan_test.cpp src/timeseries/pointspectrum.cpp \
    src/numlib/descriptive.cpp src/numlib/random.cpp src/numlib/runhooks.cpp src/numlib/arrays.cpp \
    src/platform/rtlrandom.cpp src/platform/cores.cpp src/platform/numformat.cpp src/platform/dialogs.cpp \
    src/platform/threadstart.cpp -lgtest -lgtest_main -pthread
TSAN_OPTIONS="halt_on_error=1 exitcode=66" "$out/pointspectrum_tsan_test"
