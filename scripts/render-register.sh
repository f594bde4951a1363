#!/usr/bin/env bash
# Renders an exported register (XLSX, DOCX or PDF) to one PNG per printed page, for looking at it:
#   scripts/render-register.sh ARCHIVO CARPETA_DE_SALIDA
# XLSX and DOCX go through LibreOffice (headless, with a throw-away profile) to PDF, then pdftoppm.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "Uso: $0 ARCHIVO CARPETA_DE_SALIDA" >&2
  exit 64
fi
file=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")
base=$(basename "${file%.*}")

case "${file,,}" in
  *.pdf)
    pdf=$file
    ;;
  *.xlsx | *.docx)
    command -v soffice >/dev/null || { echo "Falta soffice (libreoffice-calc-nogui, libreoffice-writer-nogui)" >&2; exit 1; }
    profile=$(mktemp -d)
    trap 'rm -rf "$profile"' EXIT
    soffice -env:UserInstallation="file://$profile" --headless --norestore \
      --convert-to pdf --outdir "$out" "$file" >/dev/null
    pdf="$out/$base.pdf"
    [ -s "$pdf" ] || { echo "LibreOffice no escribió $pdf" >&2; exit 1; }
    ;;
  *)
    echo "Formato no reconocido: $file (xlsx, docx o pdf)" >&2
    exit 64
    ;;
esac

pdftoppm -png -r 80 "$pdf" "$out/$base"
ls "$out"/"$base"*.png
