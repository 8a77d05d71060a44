#!/usr/bin/env bash
# Checks every content shader offline: each .glsl is compiled as a vertex and as a fragment
# stage, with no keywords and with each keyword its declaration names, as the backend would.
set -uo pipefail
VALIDATOR="${1:-glslangValidator}"
CONTENT="${2:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/content}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
checked=0 failed=0
while IFS= read -r -d '' glsl; do
  decl="${glsl%.glsl}.shader.json"
  keywords=("")
  if [ -f "$decl" ]; then
    while IFS= read -r k; do [ -n "$k" ] && keywords+=("$k"); done < <(python3 -c '
import json, sys
for k in json.load(open(sys.argv[1])).get("keywords", []): print(k)' "$decl")
  fi
  for kw in "${keywords[@]}"; do
    for stage in vert frag; do
      define=VERTEX; [ "$stage" = frag ] && define=FRAGMENT
      out="$TMP/shader.$stage"
      { echo "#version 300 es"; echo "#define $define 1"; [ -n "$kw" ] && echo "#define $kw 1"; echo "#line 1";
        grep -v '^[[:space:]]*#version' "$glsl"; } > "$out"
      checked=$((checked + 1))
      if ! log="$("$VALIDATOR" -S "$stage" "$out" 2>&1)"; then
        failed=$((failed + 1))
        echo "check-shaders: $glsl ($stage, keywords: ${kw:-none}) does not compile:" >&2
        echo "$log" | grep -E "ERROR" >&2
      fi
    done
  done
done < <(find "$CONTENT" -name '*.glsl' -print0)
echo "check-shaders: $checked stages checked, $failed failed"
[ "$failed" -eq 0 ]
