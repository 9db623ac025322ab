#!/usr/bin/env bash
# Longer fuzz runs: every target for FUZZ_SECONDS (default 300) each, keeping the corpus in the build folder.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$QB_ROOT"
FUZZ_SECONDS="${FUZZ_SECONDS:-300}"
scripts/build.sh fuzz
for f in "$BUILD"/fuzz/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  n=$(basename "$f")
  corpus="$BUILD/fuzz-corpus/$n"; mkdir -p "$corpus"
  seeds=(); [ -d "fuzz/corpus/$n" ] && seeds=("fuzz/corpus/$n")
  echo "== $n for ${FUZZ_SECONDS}s"
  "$f" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 "$corpus" "${seeds[@]}"
done
