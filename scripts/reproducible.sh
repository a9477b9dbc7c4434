#!/usr/bin/env bash
# Builds twice in fresh folders and compares the programs byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
a=$(mktemp -d) b=$(mktemp -d)
trap 'rm -rf "$a" "$b"' EXIT
for d in "$a" "$b"; do
  cmake -S . -B "$d" --toolchain cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build "$d" -j"$(nproc)" --target Setup >/dev/null
done
if cmp "$a/Setup.exe" "$b/Setup.exe"; then
  echo "Setup.exe: identical ($(stat -c %s "$a/Setup.exe") bytes, sha256 $(sha256sum <"$a/Setup.exe" | cut -c1-16))"
else
  echo "Setup.exe differs between two clean builds" >&2
  exit 1
fi
