#!/usr/bin/env bash
# The programs' sizes against their goals: Setup.exe without its payload resources at most
# 48 KiB, the whole Setup.exe at most 76 KiB, UnInst.exe at most 28 KiB. The smallest Win32
# program built with the same compiler and flags in the same run is printed beside them.
# Exits non-zero when a goal is not met.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh >/dev/null
cmake --build "$build" --target bench_size >/dev/null
setup=$(stat -c %s "$build/Setup.exe")
bare=$(stat -c %s "$build/bench/SetupWithoutPayload.exe")
uninst=$(stat -c %s "$build/payload/uninst/UnInst.exe")
ref=$(stat -c %s "$build/bench/bench_minimal.exe")
awk -v s="$setup" -v b="$bare" -v u="$uninst" -v r="$ref" '
function row(name, size, goal_kib) {
  met = size <= goal_kib * 1024
  if (!met) failed = 1
  printf "%-24s %7d bytes (%5.1f KiB), goal %2d KiB: %s, %d bytes to spare\n", name, size,
    size / 1024, goal_kib, (met ? "met" : "NOT met"), goal_kib * 1024 - size
}
BEGIN {
  row("Setup.exe", s, 76)
  row("  without its payload", b, 48)
  row("UnInst.exe", u, 28)
  printf "%-24s %7d bytes\n", "  payload resources", s - b
  printf "%-24s %7d bytes (%5.1f KiB)\n", "minimal Win32 program", r, r / 1024
  printf "ratio without payload / minimal program: %.2f\n", b / r
  exit failed
}'
