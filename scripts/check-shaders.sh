#!/usr/bin/env bash
# Checks every content shader offline as the backend compiles it: each .glsl, for each pass its
# declaration lists and with no keywords and with each declared keyword, as a vertex and a
# fragment stage after the shared prelude, then both stages linked together. Included files
# (scripts/shader-source.py expands them) are checked as part of the shaders that include them.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VALIDATOR="${1:-glslangValidator}"
CONTENT="${2:-$ROOT/content}"
PRELUDE="${3:-$ROOT/engine/render/gles3/ShaderPrelude.glsl}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
[ -f "$PRELUDE" ] || { echo "check-shaders: no prelude at $PRELUDE" >&2; exit 1; }
SOURCE_PY="$ROOT/scripts/shader-source.py"
mapfile -t included < <(python3 "$SOURCE_PY" includes "$CONTENT" | sort -u)
is_included() { local f; for f in "${included[@]}"; do [ "$f" = "$1" ] && return 0; done; return 1; }
checked=0 failed=0
while IFS= read -r -d '' glsl; do
  decl="${glsl%.glsl}.shader.json"
  # A file other shaders include, with no declaration of its own, is checked through them.
  if [ ! -f "$decl" ] && is_included "$(python3 -c 'import os, sys; print(os.path.normpath(sys.argv[1]))' "$glsl")"; then continue; fi
  if ! err="$(python3 "$SOURCE_PY" expand "$glsl" "$TMP/source" "$TMP/files" 2>&1)"; then
    failed=$((failed + 1)); echo "check-shaders: $err" >&2; continue
  fi
  keywords=("") passes=1
  if [ -f "$decl" ]; then
    info="$(python3 -c '
import json, sys
d = json.load(open(sys.argv[1]))
print(len(d.get("passes", [])) or 1)
for k in d.get("keywords", []): print(k)' "$decl")" || { failed=$((failed + 1)); echo "check-shaders: $decl is not valid JSON" >&2; continue; }
    passes="$(head -n1 <<<"$info")"
    while IFS= read -r k; do [ -n "$k" ] && keywords+=("$k"); done < <(tail -n +2 <<<"$info")
  fi
  for ((pass = 0; pass < passes; pass++)); do
    for kw in "${keywords[@]}"; do
      for stage in vert frag; do
        define=VERTEX; [ "$stage" = frag ] && define=FRAGMENT
        { echo "#version 300 es"; echo "#define $define 1"; echo "#define PASS $pass"; [ -n "$kw" ] && echo "#define $kw 1";
          cat "$PRELUDE"; echo "#line 1"; cat "$TMP/source"; } > "$TMP/shader.$stage"
      done
      checked=$((checked + 1))
      what="$glsl (pass $pass, keywords: ${kw:-none})"
      ok=1
      for stage in vert frag; do
        if ! log="$("$VALIDATOR" -S "$stage" "$TMP/shader.$stage" 2>&1)"; then
          ok=0
          echo "check-shaders: $what does not compile as a $stage stage:" >&2
          echo "$log" | grep -E "ERROR" | python3 "$SOURCE_PY" locate "$TMP/files" >&2
        fi
      done
      if [ "$ok" = 1 ] && ! log="$("$VALIDATOR" -l "$TMP/shader.vert" "$TMP/shader.frag" 2>&1)"; then
        ok=0
        echo "check-shaders: $what does not link:" >&2
        echo "$log" | grep -E "ERROR" | python3 "$SOURCE_PY" locate "$TMP/files" >&2
      fi
      [ "$ok" = 1 ] || failed=$((failed + 1))
    done
  done
done < <(find "$CONTENT" -name '*.glsl' -print0)
echo "check-shaders: $checked variants checked (both stages and their link), $failed failed"
[ "$failed" -eq 0 ]
