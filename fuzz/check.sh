#!/usr/bin/env bash
# Builds every fuzz target with clang (Debian 12's, version 14), as the
# targets build alone: only the program's sources they need, with
# AddressSanitizer and UBSan; then each target replays its seeds once, so
# that a target that builds but fails on its own seeds is caught too.
# Usage: fuzz/check.sh [build folder] [more cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/fuzz}
shift || true
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DZORV_SANITIZE=ON -DZORV_FUZZ_ONLY=ON "$@" >/dev/null
cmake --build "$out" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_all
for target in "$out"/fuzz/fuzz_*; do
    [ -x "$target" ] && [ -f "$target" ] || continue
    name=$(basename "$target")
    case "$name" in
    fuzz_readzorvpath) seeds=fuzz_readzorvfile ;;
    fuzz_scriptparse | fuzz_scriptrun) seeds=fuzz_script ;;
    *) seeds=$name ;;
    esac
    "$target" -runs=0 "fuzz/corpus/$seeds" > "$out/$name.log" 2>&1 || { cat "$out/$name.log"; exit 1; }
done
echo "fuzz targets built and their seeds replayed"
