#!/usr/bin/env bash
# Walks the wizard through its default choices on the current display with the project's
# driver (tests/driver), saves a screenshot of every page, of the directory browser and of
# the messages under <build>/screens/, and prints what was installed; the installation is
# removed again afterwards, so that the build's Wine prefix stays as the tests expect it.
# scripts/run.sh runs it inside scripts/xvfb.sh on a machine without a display, once it has
# built Setup.exe and the driver.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
: "${DISPLAY:?needs a display; scripts/run.sh gives it a virtual one}"

source scripts/winpath.sh
screens="$build/screens"
rm -rf "$screens"
mkdir -p "$screens"
export SCREENS
SCREENS=$(winpath "$screens")
scenarios=$(winpath tests/pages/scenarios)
setup="$(winpath "$build")\\Setup.exe"

# A blinking caret would make a page's screenshot depend on its moment: here it stays.
"$build/wine-run" reg add 'HKCU\Control Panel\Desktop' /v CursorBlinkRate /d -1 /f >/dev/null

log="$screens/driver.log"
"$build/wine-run" "$build/tests/driver/wizdriver.exe" "$scenarios\\demo.txt" "$setup" "$scenarios" \
    >"$log" 2>/dev/null &
driver=$!
# The driver asks for each screenshot with a file <name>.request and waits for <name>.png.
shoot_requested() {
  local request name
  for request in "$screens"/*.request; do
    [ -e "$request" ] || continue
    name=$(basename "$request" .request)
    # The virtual screen's black background is trimmed away around the windows; without the
    # time stamps, a picture is the same file whenever the screen is the same.
    import -window root -trim +repage -strip "$screens/$name.tmp.png"
    mv "$screens/$name.tmp.png" "$screens/$name.png"
    rm -f "$request"
  done
}
while kill -0 "$driver" 2>/dev/null; do
  shoot_requested
  sleep 0.1
done
status=0
wait "$driver" || status=$?
if [ "$status" -ne 0 ]; then
  tr -d '\r' <"$log" | grep FAILED >&2 || true
  echo "The walk through the wizard failed (steps in $log)." >&2
  exit "$status"
fi
echo "Setup installed this, and the demonstration removed it again:"
tr -d '\r' <"$log" | sed -n 's/^installed /  /p'
rm -f "$log"
echo "Screenshots of every step: $screens/ ($(cd "$screens" && echo *.png))"
