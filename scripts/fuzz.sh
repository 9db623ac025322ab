#!/usr/bin/env bash
# Longer fuzz runs: every target for FUZZ_SECONDS (default 300) each, keeping the corpus in the build folder.
# Then the long run of the job simulation: SIM_SCENARIOS (default 1000000) seeded scenarios on an
# optimised build, spread over the cores, with the scenarios per second.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$QB_ROOT"
FUZZ_SECONDS="${FUZZ_SECONDS:-300}"
SIM_SCENARIOS="${SIM_SCENARIOS:-1000000}"
scripts/build.sh fuzz
for f in "$BUILD"/fuzz/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  n=$(basename "$f")
  corpus="$BUILD/fuzz-corpus/$n"; mkdir -p "$corpus"
  seeds=(); [ -d "fuzz/corpus/$n" ] && seeds=("fuzz/corpus/$n")
  echo "== $n for ${FUZZ_SECONDS}s"
  "$f" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 "$corpus" "${seeds[@]}"
done

# The simulation, without sanitizers so that a million scenarios take minutes; each shard takes
# its own run of seeds, and a failing seed is printed with its scenario (QB_SIM_SEED replays it).
# A shard runs for minutes: the bound on each native test is lifted for it.
cmake -S "$QB_ROOT" -B "$BUILD/bench-native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD/bench-native" --target sim_tests -j "$(qb_jobs)" >/dev/null
shards=$(qb_jobs)
per=$(( (SIM_SCENARIOS + shards - 1) / shards ))
out="$BUILD/sim-long"; rm -rf "$out"; mkdir -p "$out"
echo "== simulation: $SIM_SCENARIOS scenarios in $shards shards"
start=$(date +%s.%N)
pids=()
for ((i = 0; i < shards; i++)); do
  QB_SIM_FIRST=$((1 + i * per)) QB_SIM_SCENARIOS=$per QB_TEST_BOUND_SECONDS=86400 \
    "$BUILD/bench-native/tests/sim_tests" --gtest_filter='Blocks/SimulatedJobs.EveryScenarioKeepsTheInvariants/0' \
    >"$out/shard-$i.txt" 2>&1 &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
end=$(date +%s.%N)
grep -h "scenarios from seed" "$out"/shard-*.txt
python3 - "$start" "$end" "$((per * shards))" <<'PY'
import sys
start, end, n = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
print("simulation: %d scenarios in %.0f s, %.0f scenarios a second" % (n, end - start, n / (end - start)))
PY
if [ "$failed" != 0 ]; then
  echo "simulation: failing scenarios (replay one with QB_SIM_SEED=<n> $BUILD/bench-native/tests/sim_tests):"
  grep -h -E "^seed [0-9]+:|also fails" "$out"/shard-*.txt | head -40
  exit 1
fi
