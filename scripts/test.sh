#!/usr/bin/env bash
# Builds everything and runs every test (arguments go to ctest, e.g. -R engine).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh
bash scripts/xvfb.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
