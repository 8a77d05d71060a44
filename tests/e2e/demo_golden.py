#!/usr/bin/env python3
"""A frame of the real demo mid-spin, as a golden: slot-host runs the demo content (built by the
real content build) on a fixed step beside the local back-end, and frame 22, every reel turning
on its 3D drum, must match the committed picture. Probes say what a difference would mean: the
reel window's upper and lower edges cut the symbols (just inside them the moving symbols draw,
just outside nothing of them does, from one frame to the next), nothing of the reels draws
above or below the gold frame, and a symbol's shadow darkens the reel behind it. The demo runs
twice, each beside a fresh back-end on a seed and a standing clock: every frame up to the golden
one and every line the game logs must be the same in both runs.

SLOT_UPDATE_GOLDENS=1 writes the golden (after looking at it)."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from e2e import Failure, Skip, SKIPPED, NO_GPU, check, read_png  # noqa: E402

GOLDEN = Path(__file__).resolve().parent / "golden" / "demo-mid-spin.png"
SIZE = (540, 960)
FRAME = 22          # every reel turning; the rewarded ad covers the reels from frame 25
TIMEOUT = 120
BACKEND_CLOCK = 1799000000  # the back-end's clock stands at 2027-01-03 18:13:20 UTC

# Screen rows and columns of the layout (camera height 1200 units on 960 px: 0.8 px a unit,
# the screen's centre on the origin): the reel window's edges at y = +-172, the frame's opening
# at +-178.75 and its outer edges at +-208; reel centres 120 apart.
def row(y):
    return round(SIZE[1] / 2 - 0.8 * y)


MASK_TOP, MASK_BOTTOM = row(172), row(-172)     # 342.4 and 617.6 px, rounded
REEL_XS = [round(SIZE[0] / 2 + 0.8 * (c - 2) * 120 + dx) for c in range(5) for dx in (-30, -12, 0, 12, 30)]
# Away from the mascot, which moves above the frame.
SIDE_XS = [x for x in REEL_XS if not 190 <= x <= 370]
# Hand-picked from the golden: under the bell on reel 1 (its body, its clapper), its shadow
# over the reel's back, and the plain back a little below each.
SHADOWS = [((52, 436), (52, 447)), ((78, 443), (78, 451))]


def settings(data, port):
    (data / "settings.json").write_text(f"""{{
  "platform": "LinuxDesktop", "appVersion": "12", "packageId": "com.demo.slothost", "deviceId": "demo-device",
  "backendTitleId": "D3M0A", "backendEndpoint": "http://127.0.0.1:{port}",
  "adUnitIdAppOpenAds": "ca-app-pub-0000000000000000/0000000001",
  "adUnitIdBannerAds": "ca-app-pub-0000000000000000/0000000002",
  "adUnitIdInterstitialAds": "ca-app-pub-0000000000000000/0000000003",
  "adUnitIdRewardedAds": "ca-app-pub-0000000000000000/0000000004",
  "adUnitIdRewardedInterstitialAds": "ca-app-pub-0000000000000000/0000000005",
  "attributionAppId": "demo.slothost", "attributionDevKey": "DemoDevKey000000000000"
}}
""")


def start_backend(args, tmp, content):
    port_file = tmp / "port"
    proc = subprocess.Popen([args.backend, "--db", str(tmp / "backend.db"), "--cloud", str(content / "cloud"),
                             "--title-id", "D3M0A", "--port", "0", "--port-file", str(port_file), "--quiet",
                             "--seed", "1", "--clock", str(BACKEND_CLOCK)])
    # The server writes its port file once it listens; a bounded wait on that event.
    deadline = time.monotonic() + 30
    while not (port_file.exists() and port_file.read_text().strip()):
        check(proc.poll() is None, "the local back-end did not start")
        check(time.monotonic() < deadline, "the local back-end did not report its port")
        time.sleep(0.05)
    return proc, int(port_file.read_text().strip())


def run_demo(args, data, frames_dir):
    cmd = [args.host, "--data", str(data), "--fixed-step", "--frames", str(FRAME + 2), "--progress", "off",
           "--size", f"{SIZE[0]}x{SIZE[1]}", "--capture", str(frames_dir), "--every", "1"]
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=TIMEOUT)
    log = (r.stdout + r.stderr).splitlines()
    no_gpu = [l for l in log if l.startswith(NO_GPU)]
    if no_gpu:
        raise Skip(no_gpu[0][len("slot-host: "):])
    check(r.returncode == 0, f"slot-host exited with {r.returncode}", log)
    check("SlotScreen: spin" in log, "the demo's first spin started", log)
    # (The game's objects going away at the end may run late callbacks: only the run counts.)
    run = log[:next((i for i, l in enumerate(log) if l.startswith("slot-host: stopped after")), len(log))]
    check(not any("script error" in l for l in run), "no script error while running", log)
    return log


def differs(a, b, tolerance=2):
    return any(abs(p - q) > tolerance for p, q in zip(a, b))


def compare_golden(image, path):
    if os.environ.get("SLOT_UPDATE_GOLDENS"):
        GOLDEN.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(path, GOLDEN)
        print(f"wrote {GOLDEN}")
        return
    check(GOLDEN.exists(), f"no golden {GOLDEN} (SLOT_UPDATE_GOLDENS=1 writes it)")
    w, h, want = read_png(GOLDEN)
    check((w, h) == SIZE, f"the golden is {w} x {h}")
    off = [(x, y) for y in range(h) for x in range(w) if differs(image[2][y][x], want[y][x])]
    check(len(off) <= w * h // 2000, f"{len(off)} pixels differ from the golden by more than 2 levels "
          f"(first at {off[:3]}); the frame is kept as {path}")


def probes(now, nxt):
    _, _, a = now
    _, _, b = nxt
    bands = {"above the upper edge": range(MASK_TOP - 4, MASK_TOP - 1), "below the lower edge": range(MASK_BOTTOM + 2, MASK_BOTTOM + 5)}
    # Just outside the window's edges (inside the frame's opening) the reels' backs show and
    # nothing of the turning symbols or their shadows: the same pixels on the next frame.
    for what, rows in bands.items():
        moved = [(x, y) for y in rows for x in REEL_XS if differs(a[y][x], b[y][x])]
        check(not moved, f"symbols draw {what} of the reel window: {moved[:4]}")
    # Just inside, they do draw, and move.
    for what, y in (("the upper edge", MASK_TOP + 2), ("the lower edge", MASK_BOTTOM - 2)):
        moved = [x for x in REEL_XS if differs(a[y][x], b[y][x])]
        check(len(moved) >= 3, f"symbols turn just inside {what} (row {y}): changed at {moved}")
        outside = MASK_TOP - 2 if y < SIZE[1] / 2 else MASK_BOTTOM + 2
        covered = [x for x in REEL_XS if differs(a[y][x], a[outside][x], 20)]
        check(len(covered) >= 3, f"symbols reach {what}: {covered}")
    # Nothing above or below the gold frame: the same pixels on the next frame.
    for what, y in (("above the frame", row(208) - 3), ("below the frame", row(-208) + 3)):
        moved = [x for x in SIDE_XS if differs(a[y][x], b[y][x])]
        check(not moved, f"something of the reels draws {what} (row {y}): {moved}")
    # The shadow: the back darkened, its colour kept (a black overlay), not a symbol's paint.
    for (sx, sy), (px, py) in SHADOWS:
        s, p = a[sy][sx], a[py][px]
        ratios = [s[k] / max(p[k], 1) for k in range(3)]
        check(all(0.5 < r < 0.85 for r in ratios) and max(ratios) - min(ratios) < 0.06,
              f"the bell's shadow darkens the reel's back at ({sx}, {sy}): {s} over {p}")


def game_lines(log, root):
    """What the game said while running, its scratch folder named the same in every run."""
    keep = ("Main:", "SlotScreen:", "Online:", "InitScene:")
    end = next((i for i, l in enumerate(log) if l.startswith("slot-host: stopped after")), len(log))
    return [l.replace(str(root), "<run>") for l in log[:end] if l.startswith(keep)]


def one_run(args, content, root):
    """Content build, a fresh back-end, the demo on its fixed step: (frames folder, log)."""
    root.mkdir()
    data = root / "data"
    r = subprocess.run([args.build, "--content", str(content), "--out", str(data), "--package-id",
                        "com.demo.slothost", "--app-version", "12", "--test-users", "demo-device", "--quiet"],
                       capture_output=True, text=True, timeout=TIMEOUT)
    check(r.returncode == 0, f"content build failed: {r.stdout}{r.stderr}")
    backend, port = start_backend(args, root, content)
    try:
        settings(data, port)
        frames = root / "frames"
        log = run_demo(args, data, frames)
    finally:
        backend.terminate()
        backend.wait(timeout=10)
    return frames, log


def main():
    ap = argparse.ArgumentParser()
    for opt in ("host", "build", "backend", "content"):
        ap.add_argument("--" + opt, required=True)
    ap.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = ap.parse_args()
    tmp = Path(tempfile.mkdtemp(prefix="slot-golden-"))
    try:
        content = Path(args.content)
        runs = [one_run(args, content, tmp / f"run{k}") for k in (1, 2)]
        (frames, log), (frames2, log2) = runs
        first, second = game_lines(log, tmp / "run1"), game_lines(log2, tmp / "run2")
        check(any(l.startswith("Online: cloud function Hello answered") for l in first), "the back-end answered", log)
        check(first == second, "the two runs log the same: " +
              next((f"{a!r} / {b!r}" for a, b in zip(first, second) if a != b), f"{len(first)} / {len(second)} lines"), log2)
        for k in range(FRAME + 2):
            name = f"frame-{k:06d}.png"
            check((frames / name).read_bytes() == (frames2 / name).read_bytes(), f"frame {k} differs between two runs")
        now, nxt = (frames / f"frame-{FRAME:06d}.png", frames / f"frame-{FRAME + 1:06d}.png")
        kept = tmp / "mid-spin.png"
        shutil.copy(now, kept)
        image = read_png(now)
        compare_golden(image, kept)
        probes(image, read_png(nxt))
    except Failure as f:
        print(f"FAIL demo mid-spin golden: {f}\n(scratch: {tmp})")
        return 1
    except Skip as s:
        print(f"skipped demo mid-spin golden: {s}")
        shutil.rmtree(tmp, ignore_errors=True)
        return SKIPPED
    if not args.keep:
        shutil.rmtree(tmp, ignore_errors=True)
    print("ok demo mid-spin golden")
    return 0


if __name__ == "__main__":
    sys.exit(main())
