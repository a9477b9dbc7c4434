#!/usr/bin/env bash
# SZDD compression: our compressor against mscompress (package mscompress), both measured in
# this run, on the five payload files and on a larger corpus of executables and text found on
# the machine; then the time to compress an executable of about 250 KB (goal: under 0.25 s).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh >/dev/null
szdd="$build/host/szdd"
command -v mscompress >/dev/null || { echo "mscompress not found (package mscompress)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wine_bin=/usr/lib/i386-linux-gnu/wine/i386-windows
licenses=/usr/share/common-licenses
payload=(Tarvmain.exe Tarvmain.hlp Tarvmain.gid UnInst.exe Readme.txt)
corpus=()
for f in "$wine_bin"/{dxdiag,notepad,wordpad,regedit}.exe "$licenses"/{GPL-3,LGPL-2.1,Apache-2.0,MPL-2.0,GFDL-1.3}; do
  [ -f "$f" ] && corpus+=("$f")
done

# Prints: name, original size, ours, mscompress's, ours as a percentage of mscompress's.
measure() {
  local path=$1 name
  name=$(basename "$path")
  cp "$path" "$work/$name"
  "$szdd" "$work/$name" "$work/$name.ours"
  (cd "$work" && mscompress "$name")   # writes "$name"_
  printf '%s %d %d %d\n' "$name" "$(stat -c %s "$path")" "$(stat -c %s "$work/$name.ours")" \
    "$(stat -c %s "$work/${name}_")"
  rm -f "$work/$name" "$work/$name.ours" "$work/${name}_"
}

report() {
  awk -v title="$1" '
    BEGIN { printf "%s\n  %-14s %10s %10s %10s %8s\n", title, "file", "original", "ours", "mscompress", "ours %" }
    { o += $2; a += $3; b += $4; if ($3 > $4) larger = larger " " $1
      printf "  %-14s %10d %10d %10d %7.2f%%\n", $1, $2, $3, $4, 100 * $3 / $4 }
    END { printf "  %-14s %10d %10d %10d %7.2f%%\n", "total", o, a, b, 100 * a / b
          print "  files larger than mscompress'"'"'s output:" (larger == "" ? " none" : larger) }'
}

for f in "${payload[@]}"; do measure "$build/payload/files/$f"; done | report "Payload files"
echo
for f in "${corpus[@]}"; do measure "$f"; done | report "Corpus"
echo

# Speed: the best and the median of seven runs on the executable closest to 250 KB.
exe=$wine_bin/dxdiag.exe
times=()
for _ in 1 2 3 4 5 6 7; do
  start=$(date +%s%N)
  "$szdd" "$exe" "$work/speed.szdd"
  times+=($(( $(date +%s%N) - start )))
done
printf '%s\n' "${times[@]}" | sort -n | awk -v size="$(stat -c %s "$exe")" -v name="$(basename "$exe")" '
  { t[NR] = $1 / 1e9 }
  END { printf "Compression speed, %s (%d bytes): best %.3f s, median %.3f s (goal: under 0.25 s)\n",
        name, size, t[1], t[int((NR + 1) / 2)] }'
