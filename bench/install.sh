#!/usr/bin/env bash
# Installing the five payload files under Wine, as a ratio to a plain copy of the same
# expanded files measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh >/dev/null
source scripts/winpath.sh
cmake --build "$build" --target bench_install >/dev/null
"$build/wine-run" "$build/bench/bench_install.exe" "$(winpath "$build/payload/files")" 2> >(grep -v 'Read access denied' >&2)
