#!/usr/bin/env bash
# Installs what is missing, builds once with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (all labels) on that build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Debug keeps Qt's own checks (Q_ASSERT in its containers); -O2 keeps the flow-analysis warnings
# (-Wmaybe-uninitialized, -Warray-bounds and the like) of a release build. -g1: line tables are all the
# sanitizers' reports need, and full debug information would cost a quarter of the compile time.
build=build-ci
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O2 -g1" \
  -DTAVORU_WERROR=ON -DTAVORU_SANITIZE=ON -DTAVORU_BUILD_BENCH=ON >/dev/null
cmake --build "$build"
# Leaks are not checked: Qt and the libraries keep process-wide caches until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(($(nproc) + 2))}"
