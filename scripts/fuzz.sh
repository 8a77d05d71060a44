#!/usr/bin/env bash
# Longer fuzz run, for after a parser changed: each harness for SECONDS (default 300), all at
# once. New corpus inputs collect in build/fuzz-corpus/<harness>; a crash input is written to
# build/fuzz-crashes/ (keep it under fuzz/regressions/<harness>/ once mended).
# usage: scripts/fuzz.sh [seconds] [harness...]   (SLOT_FUZZ_RUNS=N: stop each after N inputs,
# SECONDS then being the longest it may take)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH="${1:-300}"
shift || true
BIN="$(bash "$ROOT/scripts/fuzz-build.sh")"
OUT="${SLOT_BUILD_ROOT:-$ROOT/build}"
mkdir -p "$OUT/fuzz-crashes" "$OUT/fuzz-logs"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for h in "$BIN"/fuzz_*; do [ -x "$h" ] && names+=("$(basename "$h" | sed 's/^fuzz_//')"); done
fi
pids=()
for name in "${names[@]}"; do
  mkdir -p "$OUT/fuzz-corpus/$name"
  seeds=("$ROOT/fuzz/corpus/$name")
  [ -d "$ROOT/fuzz/regressions/$name" ] && seeds+=("$ROOT/fuzz/regressions/$name")
  limit=(-max_total_time="$SECONDS_EACH" -max_len=65536)
  # The codec and the settings file cost per byte and per write, a bundle per picture it decodes.
  case "$name" in settings) limit+=(-max_len=4096) ;; script_codec) limit+=(-max_len=4096 -fork="${SLOT_FUZZ_FORK:-4}") ;; bundle) limit+=(-fork="${SLOT_FUZZ_FORK:-4}") ;; esac
  [ -n "${SLOT_FUZZ_RUNS:-}" ] && limit+=(-runs="$SLOT_FUZZ_RUNS")
  "$BIN/fuzz_$name" "${limit[@]}" -rss_limit_mb=4096 -timeout=20 \
    -dict="$ROOT/fuzz/json.dict" -artifact_prefix="$OUT/fuzz-crashes/$name-" -print_final_stats=1 \
    "$OUT/fuzz-corpus/$name" "${seeds[@]}" > "$OUT/fuzz-logs/$name.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then r=ok; else r=CRASH; status=1; fi
  log="$OUT/fuzz-logs/${names[$i]}.log"
  # The last status line: "#N ... cov: C ft: F" (fork mode writes "#N: cov: C ft: F").
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  execs=$(echo "$last" | grep -oE '^#[0-9]+' | tr -d '#' || true)
  cov=$(echo "$last" | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  printf '%-14s %-5s executions %-10s %s\n' "${names[$i]}" "$r" "${execs:-?}" "${cov:-}"
done
exit $status
