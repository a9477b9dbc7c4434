#!/usr/bin/env bash
# Size of Setup.exe without its payload resources (goal: at most 48 KB), as a ratio to the
# smallest Win32 program built with the same compiler and flags in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh >/dev/null
cmake --build "$build" --target bench_size >/dev/null
setup=$(stat -c %s "$build/Setup.exe")
bare=$(stat -c %s "$build/bench/SetupWithoutPayload.exe")
ref=$(stat -c %s "$build/bench/bench_minimal.exe")
awk -v s="$setup" -v b="$bare" -v r="$ref" 'BEGIN {
  printf "Setup.exe                 %7d bytes (%.1f KB)\n", s, s / 1024
  printf "  without its payload     %7d bytes (%.1f KB), goal 49152 bytes (48 KB): %s\n", b, b / 1024, (b <= 49152 ? "met" : "NOT met")
  printf "  payload resources       %7d bytes\n", s - b
  printf "minimal Win32 program     %7d bytes (%.1f KB)\n", r, r / 1024
  printf "ratio without payload / minimal program: %.2f\n", b / r
}'
