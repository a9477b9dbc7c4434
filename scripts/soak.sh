#!/usr/bin/env bash
# The suite's steadiness: runs the whole suite RUNS times, each from a fresh build folder,
# SIDE of them at once, and prints how many runs passed and which tests failed how often.
# Usage: bash scripts/soak.sh [RUNS [SIDE]]   (default 10 runs, 2 side by side)
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
side=${2:-2}
root=${SOAK_DIR:-build-soak}
mkdir -p "$root"
bash scripts/deps.sh

for ((first = 1; first <= runs; first += side)); do
  for ((n = first; n < first + side && n <= runs; n++)); do
    rm -rf "$root/run$n"
    (BUILD_DIR="$root/run$n" bash scripts/test.sh >"$root/run$n.log" 2>&1; echo $? >"$root/run$n.rc") &
  done
  wait
done

passed=0
for ((n = 1; n <= runs; n++)); do
  [ "$(cat "$root/run$n.rc")" = 0 ] && passed=$((passed + 1))
done
echo "$passed of $runs runs passed (logs in $root/)"
# CTest lists each failed test as "  <number> - <name> (Failed)".
for ((n = 1; n <= runs; n++)); do
  sed -n '/The following tests FAILED:/,$p' "$root/run$n.log" | sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\).*/\1/p'
done | sort | uniq -c | sed 's/^/failed: /'
[ "$passed" = "$runs" ]
