#!/bin/sh
# damage-payload.sh <payload.rc> <out dir>: writes <out dir>/damaged-payload.rc, the same payload
# resources except that the readme's (the last file installed) has one byte changed.
set -eu
rc=$1
out=$2
mkdir -p "$out"
src=$(sed -n 's/^IDR_PAYLOAD_README INSTALLATION_FILE "\(.*\)"$/\1/p' "$rc")
cp "$src" "$out/Readme.tx_"
# Byte 20 lies in the compressed data, past the 14-byte SZDD header.
old=$(od -An -tu1 -j20 -N1 "$out/Readme.tx_" | tr -d ' ')
printf "$(printf '\\%03o' $(( (old + 1) % 256 )))" | dd of="$out/Readme.tx_" bs=1 seek=20 conv=notrunc 2>/dev/null
sed "s|\"$src\"|\"$out/Readme.tx_\"|" "$rc" >"$out/damaged-payload.rc"
