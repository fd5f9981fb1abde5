#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; a quick no-op when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake make ninja-build lld pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev
  qt6-declarative-dev qt6-datavisualization-dev
  libqcustomplot-dev libqcustomplot2.1-qt6
  libxlsxwriter-dev python3-openpyxl gwyddion
  libsqlite3-dev mdbtools
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libgl1-mesa-dri xvfb xauth
  desktop-file-utils qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
