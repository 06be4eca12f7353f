#!/usr/bin/env bash
# Installs the Debian 12 packages the program and its tests need (only the missing ones).
set -euo pipefail
pkgs=(qt6-base-dev qt6-translations-l10n cmake ninja-build g++ pkg-config libsqlcipher-dev libssl-dev
      libjpeg62-turbo-dev libfreexl-dev libgtest-dev fonts-wqy-microhei xauth xvfb poppler-utils
      sqlcipher)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
