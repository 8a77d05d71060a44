#!/usr/bin/env bash
# Short fuzz run for the test command: each harness runs a fixed number of inputs, starting from
# its seed corpus and kept crash inputs. New inputs go to a scratch folder, never into the tree.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNS="${SLOT_FUZZ_SMOKE_RUNS:-20000}"
BIN="$(bash "$ROOT/scripts/fuzz-build.sh")"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
for harness in "$BIN"/fuzz_*; do
  [ -x "$harness" ] || continue
  name="$(basename "$harness")"; name="${name#fuzz_}"
  seeds=("$ROOT/fuzz/corpus/$name")
  [ -d "$ROOT/fuzz/regressions/$name" ] && seeds+=("$ROOT/fuzz/regressions/$name")
  mkdir -p "$SCRATCH/$name"
  # The harnesses that lay out text or open a database run a few hundred inputs a second
  # under the sanitizers: fewer of them keep the step short.
  runs="$RUNS"
  case "$name" in rich_text|notification_store) runs=$(( RUNS / 4 )) ;; esac
  echo "fuzz smoke: $name ($runs runs)"
  max_len=65536
  case "$name" in script_codec|settings) max_len=4096 ;; esac
  "$harness" -runs="$runs" -max_len="$max_len" -rss_limit_mb=4096 -timeout=60 -dict="$ROOT/fuzz/json.dict" \
    -artifact_prefix="$SCRATCH/$name-" -print_final_stats=1 "$SCRATCH/$name" "${seeds[@]}" \
    > "$SCRATCH/$name.log" 2>&1 || { cat "$SCRATCH/$name.log"; echo "fuzz smoke: $name FAILED"; exit 1; }
  grep -E "stat::number_of_executed_units|DONE" "$SCRATCH/$name.log" | sed 's/^/  /'
done
echo "fuzz smoke: every harness ran its inputs ($RUNS, a quarter for the slow ones) with no crash or hang"
