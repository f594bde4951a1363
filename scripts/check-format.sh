#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted with the repository's .clang-format.
#   scripts/check-format.sh          lists the files that differ
#   scripts/check-format.sh --fix    formats them in place
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "clang-format no está instalado (scripts/install-deps.sh lo instala)." >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Archivos sin el formato de .clang-format (scripts/check-format.sh --fix los corrige):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
