#!/usr/bin/env bash
# Builds Setup.exe into ${BUILD_DIR:-build} and prints what a release needs: the file, its size,
# its SHA-256 and whether and by whom it is signed, and the same for the two programs it
# installs. Arguments configure the build folder first, e.g. the signing options (README):
#   bash scripts/release.sh -DSIGN_PKCS12=cert.p12 -DSIGN_PASSWORD_FILE=cert.password
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
[[ $build = /* ]] || build=$root/$build
bash "$root/scripts/deps.sh"
# Configured from the caller's folder, so that relative paths in the arguments mean what they say.
if [ $# -gt 0 ] || [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" --toolchain "$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=MinSizeRel "$@" >/dev/null
fi
cmake --build "$build" --target Setup -j"$(nproc)" >/dev/null

# "by <subject>, issued by <issuer>, signed <time>" from the signature, or "no".
signature() {
  local out
  out=$(osslsigncode verify -in "$1" 2>&1) || true
  grep -q "Signer #0:" <<<"$out" || { echo no; return; }
  awk '/Signer #0:/ { s = 1 }
       s && /Subject:/ { sub(/.*Subject: /, ""); subject = $0 }
       s && /Issuer *:/ { sub(/.*Issuer *: /, ""); issuer = $0; s = 0 }
       /Signing time:/ { sub(/.*Signing time: /, ""); time = $0 }
       END { printf "by %s, issued by %s, signed %s\n", subject, issuer, time }' <<<"$out"
}

for file in "$build/Setup.exe" "$build/payload/files/Tarvmain.exe" "$build/payload/files/UnInst.exe"; do
  echo "${file#"$root/"}"
  echo "  size     $(stat -c %s "$file") bytes"
  echo "  SHA-256  $(sha256sum "$file" | cut -d' ' -f1)"
  echo "  signed   $(signature "$file")"
done
