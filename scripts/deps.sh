#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: does nothing when all are present.
set -euo pipefail

PACKAGES=(
  # native build, unit tests, fuzzing
  build-essential cmake ninja-build googletest libgtest-dev clang libclang-rt-14-dev
  # Windows builds
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  # running and looking at the Windows program
  wine wine64 fonts-wine libfreetype6 libfontconfig1 libxrender1 libxcursor1 libxi6 libxrandr2
  xvfb x11-utils imagemagick file
  # what the user sees: the stand-in for Windows' status-bar font, reading the window's pictures back
  fonts-dejavu-core tesseract-ocr tesseract-ocr-eng
  # running the 32-bit program: zlib1.dll for Wine's 32-bit builtins (the i386 packages and the
  # emulator they run under are unpacked privately by scripts/win32_runtime.sh)
  libz-mingw-w64
  # real peers, the demo and the benchmark
  nginx-light tinyproxy curl ffmpeg procps python3 time
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
# Debian starts these services on install; the tests run their own copies on private ports.
for s in nginx tinyproxy; do
  $SUDO systemctl disable --now "$s" >/dev/null 2>&1 || $SUDO service "$s" stop >/dev/null 2>&1 || true
done
