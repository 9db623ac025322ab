#!/usr/bin/env bash
# Builds the program and starts it under Wine: the win64 build, or with ARCH=win32 the shipped
# 32-bit one in the 32-bit runtime (scripts/win32_runtime.sh; made on first use, a few minutes).
# Without a display it starts a virtual one and saves a screenshot of the window to the build
# folder once the window is up.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$QB_ROOT"
arch="${ARCH:-win64}"
case "$arch" in
  win64 | win32) ;;
  *) echo "ARCH is win64 or win32, not $arch" >&2; exit 2 ;;
esac
QB_TARGET=quelbrook scripts/build.sh "$arch"
exe="$BUILD/$arch/src/quelbrook.exe"
if [ "$arch" = win32 ]; then
  source scripts/win32_runtime.sh
  qb_win32_use
else
  qb_wine_prefix
fi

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
  # Let the window come up and paint (the 32-bit program starts emulated: a few seconds more).
  if [ "$arch" = win32 ]; then sleep 8; else sleep 3; fi
  import -window root -crop 800x600+0+0 +repage "$BUILD/screenshot.png" && echo "Saved $BUILD/screenshot.png"
  echo "Running; close the window or press Ctrl-C to end."
  wait "$pid" || true
else
  exec "$WINE" "$exe"
fi
