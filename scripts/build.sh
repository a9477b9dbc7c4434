#!/usr/bin/env bash
# Configures and builds into ${BUILD_DIR:-build}: everything, or only the targets given
# (bash scripts/build.sh Setup).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/deps.sh
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" --toolchain cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$build" -j"$(nproc)" ${1:+--target "$@"}
