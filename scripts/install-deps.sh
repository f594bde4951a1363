#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run, test and package Tavoru (rsvg-convert draws the
# icons; dpkg-dev, file, lintian, desktop-file-utils and appstream build and check the package). Does
# nothing when they are all present already. Uses sudo when not run as root.
set -euo pipefail

packages=(
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6sql6-sqlite qcoro-qt6-dev qtkeychain-qt6-dev
  qt6-translations-l10n libxlsxwriter-dev libzip-dev libsqlite3-dev libcpp-httplib-dev
  libsimdjson-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev pkg-config cmake ninja-build g++ clang-format-14
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-roboto fonts-noto-color-emoji xvfb xauth imagemagick x11-utils
  poppler-utils python3-openpyxl python3-docx libreoffice-calc-nogui libreoffice-writer-nogui
  fonts-crosextra-carlito
  postgresql-15
  librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
# Node.js and npm (for the client conformance test) usually come with the machine; Debian's
# packages only when they are absent.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Instalando paquetes: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
