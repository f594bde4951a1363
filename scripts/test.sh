#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test.
#   scripts/test.sh             all labels
#   scripts/test.sh --sanitize  the unit and gui tests built with AddressSanitizer + UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVORU_WERROR=ON -DTAVORU_SANITIZE=ON \
    -DTAVORU_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build"
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$build" -L 'unit|gui' --output-on-failure -j2
else
  build=build-ci
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORU_WERROR=ON >/dev/null
  cmake --build "$build"
  ctest --test-dir "$build" --output-on-failure -j2
fi
