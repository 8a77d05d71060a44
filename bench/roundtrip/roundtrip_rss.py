#!/usr/bin/env python3
"""The demo game drawn headless, leaving the theme for the lobby and going back in TRIPS times
(the theme's bundle closed in the lobby and opened again each time): slot-host's resident size
read from /proc as each trip ends. What stays resident must not grow with the trips: the last
trip's figure is within 5 % of the first's, else the exit code is 1. Beside it, in the same run,
the baseline: the same trips with the theme's bundle kept open (what the trips cost without
unloading and reloading)."""
import argparse
import re
import shutil
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

TRIPS = 20
LIMIT = 0.05
TIMEOUT = 600  # seconds for the whole run; each trip takes about seven
TRIP_DONE = re.compile(r"Main: lobby round trip (\d+) finished")
SETTINGS = """{ "platform": "LinuxDesktop", "appVersion": "12", "packageId": "com.bench.roundtrip", "deviceId": "bench-device",
  "adUnitIdAppOpenAds": "ca-app-pub-0000000000000000/0000000001", "adUnitIdBannerAds": "ca-app-pub-0000000000000000/0000000002",
  "adUnitIdInterstitialAds": "ca-app-pub-0000000000000000/0000000003", "adUnitIdRewardedAds": "ca-app-pub-0000000000000000/0000000004",
  "adUnitIdRewardedInterstitialAds": "ca-app-pub-0000000000000000/0000000005", "attributionAppId": "bench.roundtrip",
  "attributionDevKey": "BenchDevKey00000000000" }"""


def fail(text):
    print("roundtrip_rss: " + text, file=sys.stderr)
    sys.exit(1)


def resident_kib(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    fail("no VmRSS for slot-host")


UNLOAD_LINE = "H.AssetBundleManager.Instance:UnLoadBundle(THEME_BUNDLE, false)"


def start_run(args, tmp, unload):
    """Builds the content for one run and starts slot-host on it; returns the process."""
    content = tmp / "content"
    shutil.copytree(args.content, content)
    config = content / "Lua" / "DemoConfig.lua"
    text, n = re.subn(r"lobbyRoundTrips = \d+", f"lobbyRoundTrips = {args.trips}", config.read_text())
    if n != 1:
        fail("the demo's config has no lobbyRoundTrips")
    config.write_text(text)
    if not unload:
        main = content / "Lua" / "Main.lua"
        text = main.read_text()
        if text.count(UNLOAD_LINE) != 1:
            fail("the demo's Main.lua no longer closes the theme's bundle with: " + UNLOAD_LINE)
        main.write_text(text.replace(UNLOAD_LINE, "-- kept open for the baseline"))
    data = tmp / "data"
    r = subprocess.run([args.build, "--content", str(content), "--out", str(data), "--package-id", "com.bench.roundtrip",
                        "--app-version", "12", "--test-users", "bench-device", "--quiet"], capture_output=True, text=True)
    if r.returncode != 0:
        fail("content build failed: " + r.stdout + r.stderr)
    (data / "settings.json").write_text(SETTINGS)
    return subprocess.Popen([args.host, "--data", str(data), "--until-idle", "--frames", "1000000", "--progress", "off",
                             "--size", "540x960", "--draw"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def watch(proc, trips, result):
    """Reads the run's log, noting the resident size as each trip ends."""
    timer = threading.Timer(TIMEOUT, proc.kill)
    timer.start()
    sizes, tail = {}, []
    try:
        for line in proc.stdout:
            tail = (tail + [line.rstrip("\n")])[-40:]
            m = TRIP_DONE.search(line)
            if m:
                sizes[int(m.group(1))] = resident_kib(proc.pid)
    finally:
        timer.cancel()
        proc.wait()
    if proc.returncode != 0 or len(sizes) != trips:
        result["error"] = f"slot-host exited with {proc.returncode} after {len(sizes)} of {trips} trips:\n" + "\n".join(tail)
    result["sizes"] = sizes


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--content", required=True)
    p.add_argument("--trips", type=int, default=TRIPS)
    args = p.parse_args()
    runs = {"closed and reopened": True, "kept open (baseline)": False}
    results = {name: {} for name in runs}
    # Both runs at once: resident sizes do not depend on the machine's load, only the wall time does.
    with tempfile.TemporaryDirectory(prefix="slot-roundtrip-") as tmp:
        threads = []
        for i, (name, unload) in enumerate(runs.items()):
            folder = Path(tmp) / str(i)
            folder.mkdir()
            proc = start_run(args, folder, unload)
            t = threading.Thread(target=watch, args=(proc, args.trips, results[name]))
            t.start()
            threads.append(t)
        for t in threads:
            t.join()
    for name, r in results.items():
        if "error" in r:
            fail(f"{name}: " + r["error"])
    print(f"{args.trips} lobby round trips: slot-host's resident size after each trip (MiB), the theme's bundle")
    for name, r in results.items():
        print(f"  {name:22} " + " ".join(f"{r['sizes'][i] / 1024:.1f}" for i in sorted(r["sizes"])))
    print(f"  {'':22} {'after trip 1':>12} {'after trip ' + str(args.trips):>14} {'growth':>8}")
    growth = {}
    for name, r in results.items():
        first, last = r["sizes"][1], r["sizes"][args.trips]
        growth[name] = (last - first) / first
        print(f"  {name:22} {first / 1024:8.1f} MiB {last / 1024:10.1f} MiB {growth[name]:+8.2%}")
    ok = growth["closed and reopened"] <= LIMIT
    print(f"  closed and reopened: {growth['closed and reopened']:+.2%} of trip 1 (limit {LIMIT:.0%}): "
          + ("within" if ok else "OVER"))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
