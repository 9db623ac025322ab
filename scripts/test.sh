#!/usr/bin/env bash
# Builds the three builds and runs every test: native (ASan+UBSan), the win64 suites under Wine on a
# private virtual display, the end-to-end runs of both quelbrook.exe builds (the 32-bit one in the
# runtime of scripts/win32_runtime.sh), the win32 check and short fuzz runs.
# Ends with one line "N passed, N failed, N skipped" and a non-zero exit on any failure. A skip
# counts as a failure unless ALLOWED_SKIPS names it with its reason, and a program that crashed
# under the emulator (qemu's line in a suite's log) fails the test during which it came.
set -uo pipefail
source "$(dirname "$0")/common.sh"
cd "$QB_ROOT"

FUZZ_SECONDS="${FUZZ_SECONDS:-25}"
SUITE_TIMEOUT="${SUITE_TIMEOUT:-1200}"
LOGS="$BUILD/test-logs"
passed=0
failed=0
skipped=0
failures=()

# The only tests that may skip: each one something this platform cannot do, with the reason.
declare -A ALLOWED_SKIPS=(
  [HttpNetwork.ResetInsideTheBody]="under Wine an abortive close (RST) of the test server arrives as an orderly close"
)

# End-to-end tests that do not run against the 32-bit executable, each with the reason (printed at
# every run); every other test of the suite runs against both builds.
declare -A WIN32_E2E_EXCLUDED=(
)

# Adds the counts of one GoogleTest run (its log) to the totals; a run without a summary is one
# failure, and so is every skip that ALLOWED_SKIPS does not name.
count_gtest() {  # name, log, exit code
  local name="$1" log="$2" rc="$3" p f s t
  p=$(tr -d '\r' <"$log" | sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' | tail -1)
  f=$(tr -d '\r' <"$log" | sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' | tail -1)
  p=${p:-0}; f=${f:-0}; s=0
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  # The closing list names each skipped test alone on its line (the running lines add a time).
  for t in $(tr -d '\r' <"$log" | sed -n 's/^\[  SKIPPED \] \([^ ]*\)$/\1/p' | sort -u); do
    if [ -n "${ALLOWED_SKIPS[$t]:-}" ]; then
      echo "   skipped $t: ${ALLOWED_SKIPS[$t]}"
      s=$((s + 1))
    else
      echo "   FAILED: $t skipped, and no reason for it is allowed"
      f=$((f + 1))
    fi
  done
  # A program that crashed under the emulator fails the test during which it came, whether the
  # test noticed or not (one that came between tests fails the suite once): never noise.
  local seen=" " where line log_text
  log_text=$(tr -d '\r' <"$log")
  while IFS=$'\x1f' read -r t where line; do
    echo "   FAILED: a program crashed under the emulator $where: $line"
    case "$seen" in *" ${t:-/} "*) continue ;; esac
    seen+="${t:-/} "
    if [ -z "$t" ]; then
      f=$((f + 1))
    elif grep -qF "[       OK ] $t (" <<<"$log_text"; then
      p=$((p - 1)); f=$((f + 1))
    elif ! grep -qF "[  FAILED  ] $t (" <<<"$log_text"; then
      f=$((f + 1))
    fi
  done < <(awk '
    /^\[ RUN      \] / { test = $4; where = "during " test }
    /^\[ +(OK|FAILED) +\] [^ ]+ \(/ && !/qemu: / {
      if (test != "") where = "after " test ", before the next test"
      test = ""
    }
    /qemu: (uncaught target signal|fatal:)/ {
      line = $0; sub(/.*qemu: /, "qemu: ", line)
      print test "\037" (where == "" ? "before the first test" : where) "\037" line
    }' <<<"$log_text")
  passed=$((passed + p)); failed=$((failed + f)); skipped=$((skipped + s))
  if [ "$f" -gt 0 ]; then
    failures+=("$name")
    tr -d '\r' <"$log" | grep -E '^\[  FAILED  \]|Failure|error:|ERROR|Sanitizer' | head -40
  fi
  echo "   $name: $p passed, $f failed, $s skipped"
}

count_check() {  # name, exit code
  if [ "$2" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); failures+=("$1"); fi
}

run_gtest() {  # name, command... (GoogleTest arguments may follow)
  local name="$1"; shift
  echo "== $name"
  local log="$LOGS/$name.log"
  timeout -k 10 "$SUITE_TIMEOUT" "$@" >"$log" 2>&1
  count_gtest "$name" "$log" $?
}

cleanup() {
  if declare -F qb_peers_stop >/dev/null; then qb_peers_stop; fi
  wineserver -k 2>/dev/null || true
  [ -n "${QB_WIN32_WINE:-}" ] && env "${QB_WIN32_ENV[@]}" "$QB_WIN32_SERVER" -k 2>/dev/null
  qb_stop_virtual_display
}
trap cleanup EXIT

# A build that fails counts as one failure; the suites of the other builds still run.
mkdir -p "$LOGS"
for b in native win64 win32 fuzz; do
  if ! scripts/build.sh "$b"; then
    echo "build $b failed"
    count_check "build-$b" 1
  fi
done

# Real peers (nginx, an HTTP proxy) on loopback for the tests that talk to them.
if [ -f scripts/peers.sh ]; then
  source scripts/peers.sh
  qb_peers_start || echo "warning: real peers did not start"
fi

# Native suites.
for t in "$BUILD"/native/tests/*_tests; do
  [ -x "$t" ] && run_gtest "native-$(basename "$t")" "$t"
done

# Windows suites under Wine, on a display of their own.
QB_FORCE_XVFB=1 qb_virtual_display
qb_wine_prefix
export QB_EXE="$BUILD/win64/src/quelbrook.exe"
# The demo's download has its own entry (QB_DEMO_CHECK=1 make demo), which starts its stand-in.
e2e_filter='-Demo.*'
for t in "$BUILD"/win64/tests/*_tests.exe "$BUILD"/win64/tests/*/*_tests.exe; do
  [ -f "$t" ] || continue
  n=$(basename "$t" .exe)
  if [ "$n" = e2e_tests ]; then
    run_gtest "win64-$n" "$WINE" "$t" --gtest_filter="$e2e_filter"
  else
    run_gtest "win64-$n" "$WINE" "$t"
  fi
done
wineserver -k 2>/dev/null || true

# The shipped 32-bit executable, driven by the same end-to-end suite: the win64 driver runs in the
# 32-bit runtime's own prefix and starts the program there, on the same display.
echo "== win32 runtime"
source scripts/win32_runtime.sh
if qb_win32_runtime; then
  echo "   emulator: $("$QB_WIN32_QEMU" --version | head -1)"
  for t in "${!WIN32_E2E_EXCLUDED[@]}"; do
    echo "   not against the 32-bit build: $t: ${WIN32_E2E_EXCLUDED[$t]}"
    e2e_filter+=":$t"
  done
  run_gtest win32-e2e_tests env "${QB_WIN32_ENV[@]}" QB_EXE="$BUILD/win32/src/quelbrook.exe" \
    "$QB_WIN32_WINE" "$BUILD/win64/tests/e2e/e2e_tests.exe" --gtest_filter="$e2e_filter"
  env "${QB_WIN32_ENV[@]}" "$QB_WIN32_SERVER" -k 2>/dev/null
else
  count_check win32-runtime 1
fi

echo "== win32 executable"
scripts/check-win32.sh
count_check win32-check $?

# Bounded fuzz runs: each target for FUZZ_SECONDS from its seed corpus, if any.
for f in "$BUILD"/fuzz/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  n=$(basename "$f")
  echo "== fuzz $n (${FUZZ_SECONDS}s)"
  corpus="$BUILD/fuzz-corpus/$n"; mkdir -p "$corpus"
  seeds=(); [ -d "fuzz/corpus/$n" ] && seeds=("fuzz/corpus/$n")
  timeout -k 10 $((FUZZ_SECONDS + 60)) "$f" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 \
    "$corpus" "${seeds[@]}" >"$LOGS/$n.log" 2>&1
  rc=$?
  [ $rc -eq 0 ] || tail -30 "$LOGS/$n.log"
  count_check "$n" $rc
done

echo
[ ${#failures[@]} -eq 0 ] || echo "failed: ${failures[*]} (logs in $LOGS)"
echo "$passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
