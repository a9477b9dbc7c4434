#!/bin/sh
# damage-payload.sh <PayloadFiles.rc> <out dir> <compressed file name> <offset>
# Writes <out dir>/damaged.rc: the payload resource script with one resource replaced by a
# copy of it whose byte at <offset> is inverted.
set -eu
script=$1 out=$2 name=$3 offset=$4
mkdir -p "$out"
original=$(sed -n "s|.*\"\(.*/$name\)\"\$|\1|p" "$script")
[ -n "$original" ] || { echo "$name is not in $script" >&2; exit 1; }
cp "$original" "$out/$name"
byte=$(od -An -tu1 -j "$offset" -N1 "$original" | tr -d ' ')
printf "$(printf '\\%03o' $((byte ^ 255)))" | dd of="$out/$name" bs=1 seek="$offset" conv=notrunc status=none
{
  echo '#include "resource.h"'
  sed "s|\"$original\"|\"$out/$name\"|" "$script"
} >"$out/damaged.rc"
