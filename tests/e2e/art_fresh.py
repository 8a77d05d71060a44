#!/usr/bin/env python3
"""The demo theme's committed pictures and meshes are what its drawing script makes now: a change
to the script without its output (or a file edited by hand) fails here, naming the files."""
import subprocess
import sys
import tempfile
from pathlib import Path


def main():
    theme = Path(sys.argv[1])
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, str(theme / "art" / "draw_art.py"), out], check=True, timeout=240)
        made = sorted(Path(out).glob("*.png")) + sorted(Path(out).glob("*.mesh.json"))
        if not made:
            print("FAIL: the drawing script wrote no pictures")
            return 1
        stale = [p.name for p in made if not (theme / p.name).exists() or (theme / p.name).read_bytes() != p.read_bytes()]
    if stale:
        print("FAIL: out of date (run content/Themes/Demo/art/draw_art.py): " + ", ".join(stale))
        return 1
    print(f"ok: {len(made)} files match")
    return 0


if __name__ == "__main__":
    sys.exit(main())
