#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/) with clang into $SLOT_BUILD_ROOT/fuzz and prints the
# folder that holds them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SLOT_BUILD_ROOT:-$ROOT/build}/fuzz"
JOBS="${SLOT_JOBS:-$(nproc)}"
cmake -S "$ROOT/fuzz" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$JOBS" >&2
echo "$BUILD"
