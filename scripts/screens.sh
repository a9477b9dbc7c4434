#!/usr/bin/env bash
# The README's pictures (docs/screens/) against what the demonstration shows on this machine:
# walks the wizard with scripts/demo.sh on a virtual display and compares every screenshot
# with its picture there, pixel for pixel. With --update it puts the new screenshots there
# instead; with --built it builds nothing first (the suite's test pages.docs_screens, which runs
# once the suite has built everything). The pictures are those of a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
docs=docs/screens
screens="$build/screens"
[ "${1:-}" = --built ] || bash scripts/build.sh Setup wizdriver >/dev/null
# On a display of its own, which shows nothing but the demonstration's windows.
bash scripts/xvfb.sh bash scripts/demo.sh >/dev/null
if [ "${1:-}" = --update ]; then
  rm -f "$docs"/*.png
  cp "$screens"/*.png "$docs/"
  echo "Updated $docs/ from $screens/."
  exit 0
fi
names=$({ ls "$docs"; ls "$screens"; } | grep '\.png$' | sort -u)
differ=0
for name in $names; do
  old="$docs/$name" new="$screens/$name"
  if [ ! -f "$old" ] || [ ! -f "$new" ]; then
    echo "$name: only in $([ -f "$old" ] && echo "$docs" || echo "$screens")"
    differ=1
  elif [ "$(identify -format %wx%h "$old")" != "$(identify -format %wx%h "$new")" ]; then
    echo "$name: $(identify -format %wx%h "$new") here, $(identify -format %wx%h "$old") in $docs"
    differ=1
  elif ! pixels=$(compare -metric AE "$old" "$new" null: 2>&1); then
    echo "$name: $pixels pixels differ"
    differ=1
  fi
done
if [ "$differ" -ne 0 ]; then
  echo "The screenshots in $screens/ differ from $docs/ (on a fresh Debian 12 machine," \
    "bash scripts/screens.sh --update takes them over)." >&2
  exit 1
fi
echo "All $(echo "$names" | wc -w) screenshots are pixel for pixel those in $docs/."
