#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: a normal build, then the tests
# again under AddressSanitizer + UndefinedBehaviorSanitizer, then the thread tests under
# ThreadSanitizer. Each step lists the tests it ran; the run stops at the first step with a
# failing test (or sanitizer report) and names that test. The last line is "N passed, N failed".
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SLOT_BUILD_ROOT:-$ROOT/build}"
source "$ROOT/scripts/build-jobs.sh"
bash "$ROOT/scripts/setup.sh"

PASSED=0
FAILED=0
step() { echo; echo "=== $* ($(date +%H:%M:%S))"; }

# Runs one CTest pass (its command line after the label), keeping its output in a log beside
# the build, and adds its counts to the totals. CTest's result lines name every test it ran.
tests() {
  local label="$1"; shift
  local log="$BUILD/tests-$label.log"
  local rc=0
  "$@" --output-on-failure --stop-on-failure 2>&1 | tee "$log" || rc=$?
  local result='^ *[0-9]+/[0-9]+ Test +#[0-9]+: '
  local failure="$result.*\*\*\*(Failed|Exception|Timeout|Not Run)"
  local passed failed skipped
  passed=$(grep -cE "$result.* Passed" "$log" || true)
  failed=$(grep -cE "$failure" "$log" || true)
  skipped=$(grep -cE "$result.*\*\*\*Skipped" "$log" || true)
  PASSED=$((PASSED + passed))
  FAILED=$((FAILED + failed))
  echo "--- $label: ran $((passed + failed + skipped)) tests, $passed passed, $failed failed, $skipped skipped (log: $log)"
  if [ "$rc" -ne 0 ] || [ "$failed" -ne 0 ]; then
    local first
    first=$(grep -m1 -E "$failure" "$log" | sed -E "s|$result([^ ]+) .*|\1|" || true)
    echo
    if [ -n "$first" ]; then
      echo "FAILED: first failing test: $first ($label)"
    else
      echo "FAILED: ctest exited with status $rc in $label without a failing test (see $log)"
      FAILED=$((FAILED > 0 ? FAILED : 1))
    fi
    echo "$PASSED passed, $FAILED failed"
    exit 1
  fi
}

step "build (release with tests and benchmarks)"
cmake -S "$ROOT" -B "$BUILD/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD/release" -j"$JOBS"
step "tests"
tests release ctest --test-dir "$BUILD/release" -j"$JOBS" --timeout 300

step "build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S "$ROOT" -B "$BUILD/asan" -DCMAKE_BUILD_TYPE=Debug -DSLOT_SANITIZE=ON -DSLOT_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD/asan" -j"$JOBS"
step "tests under ASan + UBSan"
tests asan env ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ctest --test-dir "$BUILD/asan" -j"$JOBS" --timeout 600

step "build (ThreadSanitizer, thread tests)"
cmake -S "$ROOT" -B "$BUILD/tsan" -DCMAKE_BUILD_TYPE=Debug -DSLOT_TSAN=ON -DSLOT_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD/tsan" -j"$JOBS" --target script_tests pool_tests engineio_tests ads_tests
step "thread tests under TSan"
tests tsan env TSAN_OPTIONS="halt_on_error=1 suppressions=$ROOT/tests/tsan.supp" \
  ctest --test-dir "$BUILD/tsan" --timeout 600 \
  -R "MainThread|SafePool|SafeObjectPool|ArrayPools|BackgroundFileWriter|WebRequest|DownloadCache|DeltaPatch|PatchedFetch|AssetBundle|BridgeTest|GoogleAds"

bash "$ROOT/scripts/fuzz-smoke.sh"

step "all tests passed"
echo "$PASSED passed, $FAILED failed"
