# Sourced by the build scripts: JOBS is SLOT_JOBS, else one job per core but no more than one per
# 2 GiB of available memory (a sanitizer test program's link takes up to ~1.8 GB, and a link per
# core ran a 15-core, 23 GiB machine out of memory).
if [ -n "${SLOT_JOBS:-}" ]; then
  JOBS="$SLOT_JOBS"
else
  JOBS="$(nproc)"
  mem_kb="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || true)"
  if [ -n "$mem_kb" ]; then
    by_mem=$((mem_kb / (2 * 1024 * 1024)))
    [ "$by_mem" -lt 1 ] && by_mem=1
    [ "$by_mem" -lt "$JOBS" ] && JOBS="$by_mem"
  fi
fi
