#!/usr/bin/env python3
# Shader sources for scripts/check-shaders.sh, with `#include "name.glsl"` expanded as the engine
# does (engine/render/ShaderIncludes.cpp): the file from the including file's folder, #line
# directives numbering file k's lines from k * 100000, at most 8 levels deep; a missing,
# cyclic or malformed include is an error naming the file and line.
#   expand SRC OUT MAP   the expanded text (without #version) and one file name per number
#   includes DIR         every file some .glsl under DIR includes
#   locate MAP           rewrites "N:line" at the start of each log line on stdin to "file:line"
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\b(.*)$')
QUOTED = re.compile(r'^\s*"([^"]+)"\s*(//.*)?$')
MAX_DEPTH = 8
MAX_INCLUDES = 256
LINE_BASE = 100000  # file k's lines are numbered from k * LINE_BASE


class IncludeError(Exception):
    pass


def name_of(line, where):
    m = INCLUDE.match(line)
    if not m:
        return None
    q = QUOTED.match(m.group(1))
    if not q:
        raise IncludeError(f'{where}: #include wants a quoted file name: {line.strip()}')
    name = q.group(1)
    if name.startswith('/') or '\\' in name or ':' in name or any(p in ('', '.', '..') for p in name.split('/')):
        raise IncludeError(f'{where}: #include "{name}" leaves the shader folder')
    return name


def expand(path, files, chain, index, out):
    chain.append(path)
    with open(path) as f:
        lines = f.read().split('\n')
    for no, line in enumerate(lines, 1):
        where = f'{path}:{no}'
        name = name_of(line, where)
        if name is None:
            out.append(line)
            continue
        target = os.path.normpath(os.path.join(os.path.dirname(path), name))
        if target in chain:
            raise IncludeError(f'{where}: #include "{name}" includes itself (through {" -> ".join(chain)})')
        if len(chain) > MAX_DEPTH:
            raise IncludeError(f'{where}: #include "{name}" nests includes deeper than {MAX_DEPTH}')
        if len(files) > MAX_INCLUDES:
            raise IncludeError(f'{where}: #include "{name}" is one more than the {MAX_INCLUDES} included files a shader may have')
        if not os.path.isfile(target):
            raise IncludeError(f'{where}: #include "{name}": no such file')
        files.append(target)
        k = len(files) - 1
        out.append(f'#line {k * LINE_BASE + 1} {k}')
        expand(target, files, chain, k, out)
        out.append(f'#line {index * LINE_BASE + no + 1} {index}')
    chain.pop()


def main():
    cmd = sys.argv[1]
    if cmd == 'expand':
        src = os.path.normpath(sys.argv[2])
        files, out = [src], []
        try:
            expand(src, files, [], 0, out)
        except IncludeError as e:
            sys.exit(str(e))
        out = [l for l in out if not re.match(r'^\s*#version', l)]
        with open(sys.argv[3], 'w') as f:
            f.write('\n'.join(out) + '\n')
        with open(sys.argv[4], 'w') as f:
            f.write('\n'.join(files) + '\n')
    elif cmd == 'includes':
        for root, _, names in os.walk(sys.argv[2]):
            for n in names:
                if not n.endswith('.glsl'):
                    continue
                path = os.path.join(root, n)
                with open(path) as f:
                    for no, line in enumerate(f.read().split('\n'), 1):
                        try:
                            name = name_of(line, f'{path}:{no}')
                        except IncludeError:
                            name = None  # reported when the includer is checked
                        if name:
                            print(os.path.normpath(os.path.join(root, name)))
    elif cmd == 'locate':
        with open(sys.argv[2]) as f:
            files = f.read().split('\n')

        def sub(m):
            k, line = divmod(int(m.group(3)), LINE_BASE)
            if k >= len(files) or not files[k]:
                return m.group(0)
            return f'{m.group(1) or ""}{files[k]}:{line}'

        for line in sys.stdin:
            sys.stdout.write(re.sub(r'^(ERROR: )?(\d+):(\d+)', sub, line))


main()
