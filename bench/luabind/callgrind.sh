#!/bin/sh
# Instruction counts of each binding case against its hand-written baseline, under callgrind:
# repeatable on a loaded machine where the timed ratios are not.
# Usage: bench/luabind/callgrind.sh <build-dir> [runs per case, default 20]
set -eu
build=${1:?usage: callgrind.sh <build-dir> [runs]}
runs=${2:-20}
bin="$build/bench/luabind/bench_luabind"
[ -x "$bin" ] || { echo "no $bin (build target bench_luabind)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$bin" --instructions="$runs" >"$out/stdout" 2>"$out/stderr" ||
    { cat "$out/stderr" >&2; exit 1; }

# Each case's dump is named by its trigger; "totals:" holds the instructions since the zeroing.
for f in "$out"/cg.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    total=$(sed -n 's/^totals: \([0-9]*\).*/\1/p' "$f")
    [ -n "$name" ] && [ -n "$total" ] && echo "$name $total"
done >"$out/counts"

awk -v runs="$runs" '
    FNR == NR { ir[$1] = $2 / runs; next }
    $1 == "case" { order[++m] = $2 }
    $1 == "pair" { pairs[++n] = $2 " " $3 }
    END {
        printf "instructions per 1000 operations (callgrind, %d runs each):\n", runs
        for (i = 1; i <= m; ++i) printf "  %-24s %12.0f\n", order[i], ir[order[i]]
        printf "\ninstruction ratios (case / baseline):\n"
        for (i = 1; i <= n; ++i) {
            split(pairs[i], p, " ")
            if (!(p[1] in ir) || !(p[2] in ir)) { printf "  %-24s missing\n", p[1]; continue }
            r = ir[p[1]] / ir[p[2]]
            printf "  %-24s %.3fx of %s%s\n", p[1], r, p[2], r <= 1.2 ? "" : "  (ABOVE 1.2)"
        }
    }' "$out/counts" "$out/stdout"
