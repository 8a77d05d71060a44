#!/usr/bin/env python3
"""The demo game drawn headless, leaving the theme for the lobby and going back in TRIPS times
(the theme's bundle closed in the lobby and opened again each time): slot-host's resident size
read from /proc as each trip ends. What stays resident must not grow with the trips: the last
trip's figure is within 5 % of the first's, else the exit code is 1."""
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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--content", required=True)
    p.add_argument("--trips", type=int, default=TRIPS)
    args = p.parse_args()
    with tempfile.TemporaryDirectory(prefix="slot-roundtrip-") as tmp:
        tmp = Path(tmp)
        content = tmp / "content"
        shutil.copytree(args.content, content)
        config = content / "Lua" / "DemoConfig.lua"
        text, n = re.subn(r"lobbyRoundTrips = \d+", f"lobbyRoundTrips = {args.trips}", config.read_text())
        if n != 1:
            fail("the demo's config has no lobbyRoundTrips")
        config.write_text(text)
        data = tmp / "data"
        r = subprocess.run([args.build, "--content", str(content), "--out", str(data), "--package-id", "com.bench.roundtrip",
                            "--app-version", "12", "--test-users", "bench-device", "--quiet"], capture_output=True, text=True)
        if r.returncode != 0:
            fail("content build failed: " + r.stdout + r.stderr)
        (data / "settings.json").write_text(SETTINGS)
        proc = subprocess.Popen([args.host, "--data", str(data), "--until-idle", "--frames", "1000000", "--progress", "off",
                                 "--size", "540x960", "--draw"],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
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
        if proc.returncode != 0 or len(sizes) != args.trips:
            fail(f"slot-host exited with {proc.returncode} after {len(sizes)} of {args.trips} trips:\n" + "\n".join(tail))
    first, last = sizes[1], sizes[args.trips]
    growth = (last - first) / first
    print(f"lobby round trips, theme bundle closed and reopened each time: resident size")
    print("  " + " ".join(f"{sizes[i] / 1024:.1f}" for i in sorted(sizes)) + " MiB")
    print(f"  after trip 1  {first / 1024:8.1f} MiB")
    print(f"  after trip {args.trips} {last / 1024:8.1f} MiB  ({growth:+.2%} of trip 1; limit {LIMIT:.0%})")
    sys.exit(0 if growth <= LIMIT else 1)


if __name__ == "__main__":
    main()
