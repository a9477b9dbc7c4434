#!/usr/bin/env bash
# Expanding a folder of 10,000 subfolders in the directory browser of the real Setup.exe,
# driven from outside (tests/driver), as a ratio to the n + 1 directory searches that the
# expansion must make, measured in the same run by the driver (goal: at most 2). Prints the
# medians of five rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh >/dev/null
big="$build/bench-browse/big"
if [ "$(find "$big" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | wc -l)" -ne 10000 ]; then
  rm -rf "$big"
  mkdir -p "$big"
  (cd "$big" && seq -f 'folder%05g' 0 9999 | xargs mkdir)
fi
source scripts/winpath.sh
export BENCH_DIR
BENCH_DIR=$(winpath "$big")
bench=$(winpath bench)
out=$(bash scripts/xvfb.sh "$build/wine-run" "$build/tests/driver/wizdriver.exe" \
  "$bench\\browse_expand.txt" "$(winpath "$build")\\Setup.exe" "$bench" 2>/dev/null | tr -d '\r')
if ! grep -q '^time tree-expand' <<<"$out"; then
  echo "$out" >&2
  exit 1
fi
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
expand_ms=$(awk '$1 == "time" && $2 == "tree-expand" { print $3 }' <<<"$out" | median)
search_ms=$(awk '$1 == "time" && $2 ~ /^searches-/ { print $3 }' <<<"$out" | median)
searches=$(awk '$1 == "time" && $2 ~ /^searches-/ { sub("searches-", "", $2); print $2; exit }' <<<"$out")
echo "expanding 10,000 subfolders: $expand_ms ms (median of 5)"
echo "the $searches directory searches alone: $search_ms ms (median of 5)"
awk -v e="$expand_ms" -v s="$search_ms" 'BEGIN { printf "ratio: %.2f (goal <= 2)\n", e / s }'
