#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) with clang into $SLOT_BUILD_ROOT/fuzz and prints the
# folder that holds them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SLOT_BUILD_ROOT:-$ROOT/build}/fuzz"
source "$ROOT/scripts/build-jobs.sh"
mkdir -p "$BUILD"
if ! { cmake -S "$ROOT" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DSLOT_FUZZ=ON -DSLOT_BUILD_TESTS=OFF -DSLOT_BUILD_BENCH=OFF &&
       cmake --build "$BUILD" -j"$JOBS" --target $(cd "$ROOT/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//'); } \
     > "$BUILD/build.log" 2>&1; then
  cat "$BUILD/build.log" >&2
  echo "fuzz build failed" >&2
  exit 1
fi
echo "$BUILD/fuzz"
