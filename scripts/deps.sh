#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, only what is missing.
# With --missing it only prints the names of the missing packages.
set -euo pipefail
packages=(cmake make g++ libgtest-dev g++-mingw-w64-i686 mingw-w64-tools wine wine64 wine32:i386 xvfb
          mscompress x11-utils imagemagick locales osslsigncode openssl fonts-wine)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${1:-}" = --missing ]; then
  echo "${missing[*]}"
  exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}; run this as root to install them." >&2
  exit 1
fi
# Wine's 32-bit half comes from the i386 architecture.
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
