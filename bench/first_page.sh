#!/usr/bin/env bash
# The time from starting the real Setup.exe to the wizard showing its first page, measured
# from outside by the driver (tests/driver) under Wine on a virtual display: the median,
# fastest and slowest of ten starts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh >/dev/null
source scripts/winpath.sh
bench=$(winpath bench)
setup="$(winpath "$build")\\Setup.exe"
runs() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    "$build/wine-run" "$build/tests/driver/wizdriver.exe" "$bench\\first_page.txt" "$setup" "$bench" \
      2>/dev/null | tr -d '\r' | awk '$1 == "time" && $2 == "first-page" { print $3 }'
  done
}
export -f runs
export build bench setup
times=$(bash scripts/xvfb.sh bash -c runs | sort -n)
[ "$(wc -l <<<"$times")" -eq 10 ] || { echo "not every start showed its first page" >&2; exit 1; }
echo "Setup.exe start to first page: median $(sed -n 5p <<<"$times") ms," \
  "fastest $(head -1 <<<"$times") ms, slowest $(tail -1 <<<"$times") ms (10 starts)"
