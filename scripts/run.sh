#!/usr/bin/env bash
# Builds the win64 program and starts it under Wine. Without a display it starts a virtual one and
# saves a screenshot of the window to the build folder once the window is up.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$QB_ROOT"
QB_TARGET=quelbrook scripts/build.sh win64
exe="$BUILD/win64/src/quelbrook.exe"
qb_wine_prefix

if [ -z "${DISPLAY:-}" ]; then
  qb_virtual_display
  trap 'qb_stop_virtual_display; wineserver -k 2>/dev/null || true' EXIT
  echo "No DISPLAY: started a virtual display $DISPLAY; a screenshot goes to $BUILD/screenshot.png"
  # A Wine desktop window draws the frame and title bar that bare Xvfb lacks.
  "$WINE" explorer /desktop=quelbrook,800x600 "$exe" &
  pid=$!
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q 'Wine desktop' && break
    sleep 0.2
  done
  sleep 3  # let the window paint
  import -window root -crop 800x600+0+0 +repage "$BUILD/screenshot.png" && echo "Saved $BUILD/screenshot.png"
  echo "Running; close the window or press Ctrl-C to end."
  wait "$pid" || true
else
  exec "$WINE" "$exe"
fi
