#!/usr/bin/env bash
# Builds the Debian package of Tavoru: a release build in build-package/ (Debian's hardening flags from
# dpkg-buildflags, no tests or benchmarks), then CPack. Prints the path of the .deb on its last line.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2

build=build-package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTAVORU_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
# cpack builds the rest of the default target (the icons, the local backend) before it packs.
cmake --build "$build" >&2
rm -f "$build"/tavoru_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$PWD/$build"/tavoru_*.deb
