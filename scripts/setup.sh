#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent and non-interactive: packages already present are left alone.
# --sanitize adds what scripts/sanitize.sh needs (clang with its sanitizer
# and libFuzzer runtimes), --tidy what scripts/tidy.sh needs (clang-tidy);
# the normal setup does without them.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache clang-format
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libgl-dev
  libsqlite3-dev libsodium-dev libxlsxwriter-dev
  postgresql-15 postgresql-contrib libpq-dev
  googletest libgtest-dev libgmock-dev
  libharfbuzz-dev libdeflate-dev
  fonts-liberation2 poppler-utils qpdf python3-reportlab python3-openpyxl unzip
  xvfb xauth
  locales
  libcurl4-openssl-dev python3-aiosmtpd openssl systemd
)
for option in "$@"; do
  case $option in
    --sanitize) packages+=(clang libclang-rt-14-dev) ;;
    --tidy) packages+=(clang-tidy) ;;
    *) echo "setup.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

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

# A test cluster may speak another language (scripts/pg.sh start with
# KORVA_PG_LC_MESSAGES=es_ES.UTF-8): the data layer reads server errors by
# their SQLSTATE, whatever the language of their text. The server of this
# release has no Portuguese messages; Spanish stands in for them.
for wanted in es_ES.UTF-8 pt_BR.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qix "${wanted/UTF-8/utf8}"; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO sed -i "s/^# *\(${wanted} UTF-8\)/\1/" /etc/locale.gen
    $SUDO locale-gen >/dev/null
  fi
done
