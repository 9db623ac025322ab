#!/usr/bin/env bash
# Saves the main window as PNG files, at the compact height after start-up and at the proxy height
# after ticking "Use HTTP proxy": $BUILD/screenshots/main-compact.png and main-proxy.png (the window
# alone) and desktop-*.png (the whole 800x600 Wine desktop). The program runs inside a Wine desktop
# window on a private virtual display, so the frame and title bar are drawn.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$QB_ROOT"
# Only what the pictures need; a fresh build root is configured (and built) by build.sh first.
[ -f "$BUILD/win64/build.ninja" ] || scripts/build.sh win64
cmake --build "$BUILD/win64" --target quelbrook click_control -j "$(qb_jobs)"
exe="$BUILD/win64/src/quelbrook.exe"
drive="$BUILD/win64/tests/support/click_control/click_control.exe"
out="$BUILD/screenshots"
mkdir -p "$out"
qb_wine_prefix
QB_FORCE_XVFB=1 qb_virtual_display
pid=""
export QB_DESKTOP=qb  # click_control looks for the window on that desktop
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    "$WINE" "$drive" close >/dev/null 2>&1 || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
    kill "$pid" 2>/dev/null || true
  fi
  qb_stop_virtual_display
}
trap cleanup EXIT

"$WINE" explorer /desktop=qb,800x600 "$exe" &
pid=$!

shoot() {  # name
  sleep 1.5  # let the window paint
  local rect
  rect=$("$WINE" "$drive" rect | tr -d '\r')
  import -window root -crop 800x600+0+0 +repage "$out/desktop-$1.png"
  import -window root -crop "$rect" +repage "$out/main-$1.png"
  echo "Saved $out/main-$1.png ($rect) and $out/desktop-$1.png"
}

"$WINE" "$drive" rect >/dev/null || { echo "the window did not come up" >&2; exit 1; }
shoot compact
"$WINE" "$drive" click "Use HTTP proxy"
shoot proxy
