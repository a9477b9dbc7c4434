#!/usr/bin/env bash
# Builds Setup.exe and starts it under Wine with the build's private prefix. On a machine
# without a display it walks the wizard on a virtual one and saves screenshots instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh
if [ -n "${DISPLAY:-}" ]; then
  "$build/wine-run" "$build/Setup.exe"
else
  bash scripts/xvfb.sh bash scripts/demo.sh
fi
