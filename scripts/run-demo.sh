#!/usr/bin/env bash
# Sets up the machine, builds slot-host and runs the demo game headless.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SLOT_BUILD_ROOT:-$ROOT/build}/release"
bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target slot-host
exec "$BUILD/app/slot-host" "$@"
