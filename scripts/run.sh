#!/usr/bin/env bash
# Installs what is missing, builds Tavoru and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVORU_BUILD_BENCH=OFF >/dev/null
cmake --build build --target tavoru tavoru-cli
exec build/src/app/tavoru "$@"
