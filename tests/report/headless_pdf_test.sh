#!/usr/bin/env bash
# Runs report_headless_pdf_test with no display and no platform set, and checks
# that it links no Qt Widgets and writes a one-page PDF with the report text.
set -euo pipefail
program=$1
if ldd "$program" | grep -q 'libQt6Widgets'; then
  echo "$program links Qt6Widgets" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$out/produtos.pdf"
test -s "$out/produtos.pdf"
pdfinfo "$out/produtos.pdf" | grep -Eq '^Pages: +1$'
text=$(pdftotext -layout "$out/produtos.pdf" -)
for expected in "Produtos sem janelas" "Alcatra" "1.234,250"; do
  if ! grep -qF "$expected" <<<"$text"; then
    echo "missing in the PDF: $expected" >&2
    echo "$text" >&2
    exit 1
  fi
done
