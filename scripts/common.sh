# Shared settings of the project's scripts; sourced, not run.
# BUILD is the build root (default: build/ in the checkout); each build has its folder below it.
QB_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD:-$QB_ROOT/build}"
case "$BUILD" in /*) ;; *) BUILD="$QB_ROOT/$BUILD" ;; esac
export WINEPREFIX="${WINEPREFIX_QB:-$BUILD/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
WINE="${WINE:-wine}"

qb_jobs() { local n; n=$(nproc); echo "$n"; }

# Creates the private Wine prefix on first use (about 10 s).
qb_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the Wine prefix in $WINEPREFIX ..."
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1 || true
    wineserver -w 2>/dev/null || true
  fi
}

# Starts a private Xvfb when there is no display; sets DISPLAY and QB_XVFB_PID.
qb_virtual_display() {
  QB_XVFB_PID=""
  if [ -n "${DISPLAY:-}" ] && [ -z "${QB_FORCE_XVFB:-}" ]; then return 0; fi
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    QB_XVFB_PID=$!
    local i
    for i in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$QB_XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
  done
  echo "Could not start Xvfb" >&2
  return 1
}

qb_stop_virtual_display() {
  [ -n "${QB_XVFB_PID:-}" ] && kill "$QB_XVFB_PID" 2>/dev/null || true
}
