#!/usr/bin/env bash
# Installs every Debian package that building, running and testing ZUB Quillon needs.
# Runs apt-get only when something is missing, so repeated builds stay quick.
set -euo pipefail

packages=(
  cmake ninja-build g++ lld ccache pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6printsupport6 qt6-webengine-dev
  libtidy-dev libcurl4-openssl-dev libidn2-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpcre2-dev
  fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei fonts-symbola
  wamerican-large locales-all shared-mime-info
  aspell aspell-en
  tidy
  poppler-utils
  libxslt1-dev
  python3 perl libjs-jquery fpc-source
  xvfb xauth desktop-file-utils libxcb1-dev libxcb-keysyms1-dev libfontconfig-dev libxcb-xtest0-dev
  openbox xdotool wmctrl xclip x11-xserver-utils imagemagick x11-utils util-linux
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root (apt-get install ...), or install sudo, then run this again." >&2
      exit 1
    fi
    sudo=sudo
  fi
  echo "Installing with apt-get${sudo:+ (through sudo)} the Debian packages that are missing: ${missing[*]}"
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
