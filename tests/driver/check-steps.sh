#!/usr/bin/env bash
# check-steps.sh <README.md> <command that runs wizdriver.exe...>: the README's tables of steps
# (the first cell of each row, every `step and its arguments` in it) list exactly the steps
# that `wizdriver.exe --steps` gives from the driver's tables.
set -euo pipefail
readme=$1
shift
# A | inside a cell is written \| in the table.
documented=$(sed 's/\\|/\x01/g' "$readme" | sed -n 's/^| *\(`[^|]*\)|.*/\1/p' | grep -o '`[^`]*`' | tr -d '`' |
  tr '\001' '|' | sort)
known=$("$@" --steps | tr -d '\r' | sort)
if [ "$documented" != "$known" ]; then
  echo "README.md and the driver's steps differ (< README, > driver):"
  diff <(echo "$documented") <(echo "$known") || true
  exit 1
fi
echo "$(echo "$known" | wc -l) steps, as README.md lists them"
