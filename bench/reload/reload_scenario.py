#!/usr/bin/env python3
"""From a saved script to the new game's first frame: slot-host --watch restarting the demo
game in the running process, beside a full restart of slot-host (process start to the same
first frame) in the same run, at 30 frames per second. Medians of interleaved repetitions."""
import argparse
import queue
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

FIRST_FRAME = "watch: the game's first frame is done"
TIMEOUT = 60
SETTINGS = """{ "platform": "LinuxDesktop", "appVersion": "12", "packageId": "com.bench.reload", "deviceId": "bench-device",
  "adUnitIdAppOpenAds": "ca-app-pub-0000000000000000/0000000001", "adUnitIdBannerAds": "ca-app-pub-0000000000000000/0000000002",
  "adUnitIdInterstitialAds": "ca-app-pub-0000000000000000/0000000003", "adUnitIdRewardedAds": "ca-app-pub-0000000000000000/0000000004",
  "adUnitIdRewardedInterstitialAds": "ca-app-pub-0000000000000000/0000000005", "attributionAppId": "bench.reload",
  "attributionDevKey": "BenchDevKey00000000000" }"""


def fail(text):
    print("reload_scenario: " + text, file=sys.stderr)
    sys.exit(1)


class Host:
    """slot-host --watch, its log lines read as they come, each with the time it arrived."""

    def __init__(self, args, data, content):
        self.started = time.monotonic()
        self.proc = subprocess.Popen([args.host, "--data", str(data), "--watch", str(content), "--progress", "off"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            self.lines.put((time.monotonic(), line.rstrip("\n")))
        self.lines.put((time.monotonic(), None))

    def wait_for(self, text):
        deadline = time.monotonic() + TIMEOUT
        while True:
            try:
                at, line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                fail("no line '%s' within %d s" % (text, TIMEOUT))
            if line is None:
                fail("slot-host ended before '%s'" % text)
            if text in line:
                return at

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=TIMEOUT)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--content", required=True)
    p.add_argument("--repetitions", type=int, default=7)
    args = p.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        content = tmp / "content"
        shutil.copytree(args.content, content)
        data = tmp / "data"
        def build():
            r = subprocess.run([args.build, "--content", str(content), "--out", str(data), "--package-id", "com.bench.reload",
                                "--app-version", "12", "--test-users", "bench-device", "--quiet"],
                               capture_output=True, text=True, timeout=TIMEOUT)
            if r.returncode != 0:
                fail("content build failed: " + r.stdout + r.stderr)
            (data / "settings.json").write_text(SETTINGS)

        build()
        main_script = content / "Lua" / "Main.lua"
        original = main_script.read_text()

        full, rebuilt, reload = [], [], []
        watched = Host(args, data, content)
        watched.wait_for(FIRST_FRAME)
        for i in range(args.repetitions):
            # What the demo command does after an edit: the content build, then a new process
            # with its boot and update, up to the game's first frame.
            began = time.monotonic()
            build()
            fresh = Host(args, data, content)
            first = fresh.wait_for(FIRST_FRAME)
            rebuilt.append(first - began)
            full.append(first - fresh.started)
            fresh.stop()
            # The same edit in the running process.
            main_script.write_text(original + "\n-- edit %d\n" % i)
            saved = time.monotonic()
            reload.append(watched.wait_for(FIRST_FRAME) - saved)
        watched.stop()

    b, f, w = statistics.median(rebuilt), statistics.median(full), statistics.median(reload)
    print("save to the new game's first frame, median of %d:" % args.repetitions)
    print("  content build + slot-host restart  %7.1f ms" % (b * 1000))
    print("  slot-host restart alone            %7.1f ms" % (f * 1000))
    print("  slot-host --watch reload           %7.1f ms  (%.3fx the rebuild and restart, %.3fx the restart"
          " alone; bound: 1000 ms)" % (w * 1000, w / b, w / f))
    if w > 1.0:
        fail("a reload took more than 1 s")


if __name__ == "__main__":
    main()
