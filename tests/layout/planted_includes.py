#!/usr/bin/env python3
"""Plants one include against the folder order (or one unlisted folder) into a copy of the
tree and expects the include check to fail naming it; the unplanted copy must pass."""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(sys.argv[1])
CHECK = os.path.join(ROOT, 'scripts', 'check-includes.py')
TREES = ('engine', 'luabind', 'services', 'host', 'app', 'tools')

# (file to plant in, line planted, text the report must hold)
CASES = [
    ('engine/core/Object.h', '#include "engine/render/Texture.h"',
     'engine/core/Object.h:', 'engine/render comes after engine/core'),
    ('engine/io/AssetTypes.cpp', '#include "engine/scene/TemplateLoader.h"',
     'engine/io/AssetTypes.cpp:', 'engine/scene comes after engine/io'),
    ('engine/core/World.cpp', '#include <engine/scene/SceneAsset.h>',
     'engine/core/World.cpp:', 'engine/scene comes after engine/core'),
    ('engine/render/Shader.cpp', '#include "engine/render/gles3/GlesRenderer.h"',
     'engine/render/Shader.cpp:', 'engine/render/gles3 comes after engine/render'),
    ('engine/text/Font.h', '#include "engine/ui/Text.h"',
     'engine/text/Font.h:', 'engine/ui comes after engine/text'),
    ('host/base/AppSettings.cpp', '#include "host/boot/HostPlatform.h"',
     'host/base/AppSettings.cpp:', 'host/boot comes after host/base'),
    ('host/assets/AssetBundleManager.cpp', '#include "host/script/LuaMainEnv.h"',
     'host/assets/AssetBundleManager.cpp:', 'host/script comes after host/assets'),
    ('host/boot/HostPlatform.cpp', '#include "host/boot/launch/GameEngine.h"',
     'host/boot/HostPlatform.cpp:', 'host/boot/launch comes after host/boot'),
    ('engine/core/Log.cpp', '#include "luabind/Lua.h"',
     'engine/core/Log.cpp:', 'engine/ may not include luabind/'),
    ('services/http/WebRequestTransport.cpp', '#include "luabind/LuaEnv.h"',
     'services/http/WebRequestTransport.cpp:', 'services/ may not include luabind/'),
    ('engine/gadgets/Gadget.h', '#include "engine/core/Object.h"',
     'engine/gadgets/:', 'folder missing from the order'),
]


def copy_tree(dest):
    for tree in TREES:
        shutil.copytree(os.path.join(ROOT, tree), os.path.join(dest, tree),
                        ignore=shutil.ignore_patterns('*.png', '*.ttf', '*.zip'))
    os.makedirs(os.path.join(dest, 'docs'))
    shutil.copy(os.path.join(ROOT, 'docs', 'CONVENTIONS.md'), os.path.join(dest, 'docs'))


def run(root):
    r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix='slot-includes-') as copy:
        copy_tree(copy)
        code, out = run(copy)
        if code != 0:
            print('the unplanted copy fails the check:\n' + out)
            return 1
        for path, line, where, why in CASES:
            target = os.path.join(copy, path)
            existed = os.path.exists(target)
            before = open(target, encoding='utf-8').read() if existed else None
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, 'a', encoding='utf-8') as f:
                f.write('\n' + line + '\n')
            code, out = run(copy)
            hit = [l for l in out.splitlines() if l.startswith(where) and why in l]
            if code == 0 or not hit:
                failures.append(f'{path}: planting {line!r} gave exit {code}, expected a line "{where}... {why}":\n{out}')
            if existed:
                with open(target, 'w', encoding='utf-8') as f:
                    f.write(before)
            else:
                shutil.rmtree(os.path.dirname(target))
    for f in failures:
        print('FAIL', f)
    print(f'{len(CASES) - len(failures)} of {len(CASES)} planted includes caught')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
