#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent and non-interactive: packages already present are left alone.
# --sanitize adds what scripts/sanitize.sh needs (clang with its sanitizer
# and libFuzzer runtimes); the normal setup does without it.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
  libgl-dev
  libsqlite3-dev libsodium-dev libxlsxwriter-dev
  postgresql-15 postgresql-contrib libpq-dev
  googletest libgtest-dev libgmock-dev
  libharfbuzz-dev libdeflate-dev
  fonts-liberation2 poppler-utils qpdf python3-reportlab unzip
  xvfb xauth
)
sanitize_packages=(clang libclang-rt-14-dev)
if [ "${1:-}" = "--sanitize" ]; then
  packages+=("${sanitize_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
