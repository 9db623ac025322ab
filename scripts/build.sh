#!/usr/bin/env bash
# Builds the named builds: native (ASan+UBSan, unit tests), win64, win32, fuzz (clang, libFuzzer).
# QB_TARGET=name builds only that target.
set -euo pipefail
source "$(dirname "$0")/common.sh"

configure() {  # folder, cmake arguments...
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$QB_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  fi
}

for b in "${@:-native win64 win32}"; do
  for build in $b; do
    dir="$BUILD/$build"
    case "$build" in
      native) configure "$dir" -DQB_SANITIZE=ON ;;
      win64) configure "$dir" -DCMAKE_TOOLCHAIN_FILE="$QB_ROOT/cmake/toolchain-win64.cmake" ;;
      win32) configure "$dir" -DCMAKE_TOOLCHAIN_FILE="$QB_ROOT/cmake/toolchain-win32.cmake" -DQB_TESTS=OFF ;;
      fuzz) configure "$dir" -DCMAKE_CXX_COMPILER=clang++ -DQB_FUZZ=ON ;;
      *) echo "unknown build: $build" >&2; exit 2 ;;
    esac
    echo "== building $build"
    cmake --build "$dir" -j "$(qb_jobs)" ${QB_TARGET:+--target $QB_TARGET}
  done
done
