#!/usr/bin/env bash
# Builds Setup.exe and starts it under Wine with the build's private prefix. On a machine
# without a display it walks the wizard on a virtual one and saves screenshots instead.
# What apt and the build print goes to <build>/run.log; a step that fails shows its end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
mkdir -p "$build"
log="$build/run.log"
: >"$log"

# step <what> <command...>: says what it does, and runs the command into the log.
step() {
  echo "$1 (output in $log)"
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "That failed; the end of $log:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
}

missing=$(bash scripts/deps.sh --missing)
[ -z "$missing" ] || step "Installing what is missing: $missing" bash scripts/deps.sh
if [ -n "${DISPLAY:-}" ]; then
  step "Building Setup.exe" bash scripts/build.sh Setup
  echo "Starting the wizard on display $DISPLAY"
  "$build/wine-run" "$build/Setup.exe"
else
  step "Building Setup.exe and the driver that walks it" bash scripts/build.sh Setup wizdriver
  echo "No display: walking the wizard through its default choices on a virtual one"
  bash scripts/xvfb.sh bash scripts/demo.sh
fi
