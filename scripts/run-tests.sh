#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: a normal build, then the tests
# again under AddressSanitizer + UndefinedBehaviorSanitizer, then the thread tests under
# ThreadSanitizer. Fails on the first failing test or sanitizer report.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SLOT_BUILD_ROOT:-$ROOT/build}"
JOBS="${SLOT_JOBS:-$(nproc)}"
bash "$ROOT/scripts/setup.sh"

step() { echo; echo "=== $* ($(date +%H:%M:%S))"; }

step "build (release with tests and benchmarks)"
cmake -S "$ROOT" -B "$BUILD/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD/release" -j"$JOBS"
step "tests"
ctest --test-dir "$BUILD/release" --output-on-failure -j"$JOBS" --timeout 300

step "build (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S "$ROOT" -B "$BUILD/asan" -DCMAKE_BUILD_TYPE=Debug -DSLOT_SANITIZE=ON -DSLOT_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD/asan" -j"$JOBS"
step "tests under ASan + UBSan"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  ctest --test-dir "$BUILD/asan" --output-on-failure -j"$JOBS" --timeout 600

step "build (ThreadSanitizer, thread tests)"
cmake -S "$ROOT" -B "$BUILD/tsan" -DCMAKE_BUILD_TYPE=Debug -DSLOT_TSAN=ON -DSLOT_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD/tsan" -j"$JOBS" --target script_tests pool_tests engineio_tests ads_tests
step "thread tests under TSan"
TSAN_OPTIONS="halt_on_error=1 suppressions=$ROOT/tests/tsan.supp" ctest --test-dir "$BUILD/tsan" --output-on-failure --timeout 600 \
  -R "MainThread|SafePool|SafeObjectPool|ArrayPools|BackgroundFileWriter|WebRequest|DownloadCache|AssetBundle|BridgeTest|GoogleAds"

step "all tests passed"
