#!/bin/sh
# Instructions per steady frame of 1,000 unchanging sprites against the plain walk reading their
# world bounds, under callgrind: repeatable on a loaded machine where the timed ratio is not.
# Usage: bench/render/callgrind.sh <build-dir>
set -eu
build=${1:?usage: callgrind.sh <build-dir>}
bin="$build/bench/render/bench_render"
[ -x "$bin" ] || { echo "no $bin (build target bench_render)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$bin" \
    --benchmark_filter='FrameOf1000Sprites|PlainBoundsLoop1000' --benchmark_min_time=0.05 >/dev/null 2>"$out/stderr" ||
    { cat "$out/stderr" >&2; exit 1; }
callgrind_annotate --inclusive=yes "$out/cg" >"$out/inclusive" 2>/dev/null
callgrind_annotate --tree=calling "$out/cg" >"$out/tree" 2>/dev/null

# Both measured steps are out-of-line functions: inclusive cost over calls is one step each.
perCall() {
    total=$(grep -m1 "::$1(" "$out/inclusive" | awk '{ gsub(",", "", $1); print $1 }')
    calls=$(grep "> .*::$1(" "$out/tree" | grep -o '([0-9,]*x)' | tr -d '(),x' | head -1)
    echo $((total / calls))
}
frame=$(perCall steadyFrame)
plain=$(perCall plainBoundsWalk)
echo "instructions per call: frame $frame, plain bounds walk $plain"
awk -v f="$frame" -v p="$plain" 'BEGIN { printf "frame / plain walk: %.3fx\n", f / p }'
