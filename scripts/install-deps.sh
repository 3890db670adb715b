#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Plotforge needs, then the
# page runtime's npm packages. Idempotent: does nothing (quietly) when all is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build ccache
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-svg-dev qt6-image-formats-plugins
  libqt6svg6 libgl-dev
  rapidjson-dev libzip-dev zip unzip libcurl4-openssl-dev libshp-dev zlib1g-dev libgif-dev
  libcsv-dev
  libvips-dev libvips-tools
  qtkeychain-qt6-dev libcpp-httplib-dev libboost-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pyftpdlib python3-openssl openssl vsftpd
  chromium xvfb xauth imagemagick fonts-dejavu-core fonts-liberation time bc
  qt6-translations-l10n
)
# The fuzzing harnesses' compiler and libFuzzer, only when asked for with PF_FUZZ=1: neither
# the build nor the tests need them.
if [ "${PF_FUZZ:-0}" = 1 ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The page runtime's packages (bundler, Leaflet, test driver), pinned by the lock file.
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ -f "$root/runtime/package-lock.json" ]; then
  stamp="$root/runtime/node_modules/.plotforge-lock"
  if [ ! -f "$stamp" ] || ! cmp -s "$root/runtime/package-lock.json" "$stamp"; then
    (cd "$root/runtime" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$root/runtime/package-lock.json" "$stamp"
  fi
fi
