#!/usr/bin/env bash
# Walks the wizard through its default choices on the current display with the project's
# driver (tests/driver), saves a screenshot of every page, of the directory browser and of
# the messages under <build>/screens/, and prints what was installed; the installation is
# removed again afterwards, so that the build's Wine prefix stays as the tests expect it.
# scripts/run.sh runs it inside scripts/xvfb.sh on a machine without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
: "${DISPLAY:?needs a display; scripts/run.sh gives it a virtual one}"
cmake --build "$build" --target wizdriver Setup >/dev/null

winpath() { echo "Z:$(cd "$1" && pwd | tr / '\\')"; }
screens="$build/screens"
rm -rf "$screens"
mkdir -p "$screens"
export SCREENS
SCREENS=$(winpath "$screens")
scenarios=$(winpath tests/pages/scenarios)
setup="$(winpath "$build")\\Setup.exe"

echo "Walking the wizard on display $DISPLAY:"
status=0
"$build/wine-run" "$build/tests/driver/wizdriver.exe" "$scenarios\\demo.txt" "$setup" "$scenarios" \
    2>/dev/null | while IFS= read -r line; do
  line=${line%$'\r'}
  case "$line" in
    "screenshot "*)
      name=${line#screenshot }
      # The virtual screen's black background is trimmed away around the windows.
      import -window root -trim +repage "$screens/$name.tmp.png"
      mv "$screens/$name.tmp.png" "$screens/$name.png"
      echo "  saved $screens/$name.png" ;;
    "installed "*) echo "  ${line}" ;;
    FAILED*) echo "$line" >&2 ;;
  esac
done || status=$?
[ "$status" -eq 0 ] || { echo "The walk through the wizard failed." >&2; exit "$status"; }
echo "Done: the screenshots are in $screens/."
