#!/usr/bin/env python3
"""Fails on an include that runs against the folder order written in docs/CONVENTIONS.md.

The order lines there ("order engine/: core, io, ...") list each tree's folders from the bottom
up: a file may include its own folder and the folders before it, never one after it. Every
folder of an ordered tree must be listed; files at a tree's top level sit above all its folders.
The "layers:" line orders the trees themselves; trees in one group (a|b) may not include each
other. Usage: check-includes.py [ROOT]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.inl')


def read_order(conventions):
    trees, layers = {}, []
    with open(conventions, encoding='utf-8') as f:
        for line in f:
            line = line.strip().strip('`')
            m = re.match(r'order (\w+)/:\s*(.+)$', line)
            if m:
                trees[m.group(1)] = [p.strip().rstrip('/') for p in m.group(2).split(',')]
                continue
            m = re.match(r'layers:\s*(.+)$', line)
            if m:
                layers = [[t.strip() for t in group.split('|')] for group in m.group(1).split('<')]
    if not trees:
        raise SystemExit(f'{conventions}: no "order <tree>/: ..." line')
    return trees, layers


def folder_of(tree_order, rel_in_tree):
    """The listed folder holding a path inside a tree (the longest match), '' for the top level,
    None when its folder is not listed."""
    parts = rel_in_tree.split('/')
    if len(parts) == 1:
        return ''
    best = None
    for folder in tree_order:
        f = folder.split('/')
        if parts[:len(f)] == f and len(parts) > len(f) and (best is None or len(f) > len(best.split('/'))):
            best = folder
    return best


def check(root):
    trees, layers = read_order(os.path.join(root, 'docs', 'CONVENTIONS.md'))
    layer_of = {t: i for i, group in enumerate(layers) for t in group}
    problems = []

    for tree, order in trees.items():
        base = os.path.join(root, tree)
        for entry in sorted(os.listdir(base)):
            if os.path.isdir(os.path.join(base, entry)) and entry not in order:
                problems.append(f'{tree}/{entry}/: folder missing from the order of {tree}/ in docs/CONVENTIONS.md')

    for top in sorted(set(trees) | set(layer_of)):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                own = folder_of(trees[top], rel[len(top) + 1:]) if top in trees else ''
                with open(path, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        target_top = target.split('/')[0]
                        if target_top != top:
                            if top in layer_of and target_top in layer_of and layer_of[target_top] >= layer_of[top]:
                                problems.append(f'{rel}:{number}: includes {target}: {top}/ may not include {target_top}/')
                            continue
                        if top not in trees or own is None:
                            continue
                        theirs = folder_of(trees[top], target[len(top) + 1:])
                        if theirs is None or theirs == '':
                            if theirs == '' and own != '':
                                problems.append(f'{rel}:{number}: includes {target}: the top of {top}/ sits above its folders')
                            continue
                        if own != '' and trees[top].index(theirs) > trees[top].index(own):
                            problems.append(f'{rel}:{number}: includes {target}: {top}/{theirs} comes after '
                                            f'{top}/{own} in the folder order')
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} include(s) against the folder order (docs/CONVENTIONS.md)')
        return 1
    print('includes follow the folder order')
    return 0


if __name__ == '__main__':
    sys.exit(main())
