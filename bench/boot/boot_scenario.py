#!/usr/bin/env python3
"""What a player waits for: the real slot-host process at 30 frames per second against the
content server on 127.0.0.1, beside curl fetching the same files in the same run (interleaved,
medians), directly and through a proxy that delays every byte as a phone's network does. Both
sides are timed alike: from just before the process starts to a line it prints (slot-host: the
main script's first line) or to its exit, read without polling. Prints each figure against its
bound."""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

PACKAGE_ID = "com.bench.boot"
DEVICE = "bench-device"
BUNDLE_BYTES = 2 * 1024 * 1024
TIMEOUT = 120
MAIN_LINE = "Main: Lua.Main is running"
HERE = Path(__file__).resolve().parent


def fail(text):
    print("boot_scenario: " + text, file=sys.stderr)
    sys.exit(1)


class Content:
    """The demo game plus `count` bundles of incompressible bytes, all in the init map."""

    def __init__(self, args, tmp, count, size=BUNDLE_BYTES):
        self.folder = tmp / f"content-{count}-{size}"
        shutil.copytree(args.content, self.folder)
        text = (self.folder / "bundles.json").read_text()
        extra = []
        for i in range(count):
            d = self.folder / f"Big{i}"
            d.mkdir()
            (d / "data.bin").write_bytes(os.urandom(size))
            extra.append('{ "name": "big%d", "map": "init", "packaged": false, "sources": [ { "dir": "Big%d", '
                         '"prefix": "Assets/ResourceABs/Big%d/", "files": ["*.bin"] } ] }' % (i, i, i))
        at = text.rindex("]")
        if extra:
            (self.folder / "bundles.json").write_text(text[:at].rstrip() + ",\n" + ",\n".join(extra) + "\n" + text[at:])
        self.data = tmp / f"data-{count}-{size}"
        r = subprocess.run([args.build, "--content", str(self.folder), "--out", str(self.data), "--package-id",
                            PACKAGE_ID, "--app-version", "12", "--test-users", DEVICE, "--quiet"],
                           capture_output=True, text=True, timeout=TIMEOUT)
        if r.returncode != 0:
            fail("content build failed: " + r.stdout + r.stderr)
        for f in (self.folder / "Resources").glob("*.json"):
            if not (self.data / "Resources" / f.name).exists():
                shutil.copy(f, self.data / "Resources" / f.name)


class Server:
    def __init__(self, args, data, extra=(), port=0):
        cmd = [args.server, "--port", str(port), "--mount", f"/orbitjoy-android/={data / 'AAALocalWebTest' / 'Android'}",
               *extra]
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        m = re.match(r"serving (\S+)", self.proc.stdout.readline())
        if not m:
            fail("content server did not start")
        self.url = m.group(1).rstrip("/") + "/"
        self.requests = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.requests.append(line.split())

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def sample_rss(pid, samples, stop):
    """Resident size of `pid` every 2 ms as (seconds since `samples[0]`, MB) until `stop` is set."""
    start = samples.pop()
    while not stop.is_set():
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        samples.append((time.monotonic() - start, int(line.split()[1]) / 1024.0))
                        break
        except OSError:
            return
        stop.wait(0.002)


def run_host(args, data, root, persist, frames=None, rss_samples=None, extra=()):
    """One slot-host run until idle: (lines with their seconds since start, peak RSS in MB).
    Without `root` the desktop platform reads the content from the data folder (file://), with
    no network at all. `rss_samples`, a list, receives the resident size sampled every 2 ms."""
    cmd = [args.host, "--data", str(data), "--until-idle", "--max-fps", "30", "--progress", "off",
           "--frames", str(frames or 3000), "--set", f"persistentDataFolder={persist}", "--set", f"deviceId={DEVICE}",
           "--set", f"packageId={PACKAGE_ID}", "--set", "appVersion=12", *extra]
    if root:
        cmd += ["--set", "platform=Android", "--set", f"contentServerRoot={root}"]
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
    timer = threading.Timer(TIMEOUT, p.kill)
    timer.start()
    stop = threading.Event()
    sampler = None
    if rss_samples is not None:
        rss_samples.append(start)
        sampler = threading.Thread(target=sample_rss, args=(p.pid, rss_samples, stop))
        sampler.start()
    lines = []
    try:
        for line in p.stdout:
            lines.append((time.monotonic() - start, line.rstrip("\n")))
    finally:
        timer.cancel()
        stop.set()
        if sampler:
            sampler.join()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        fail(f"slot-host exited with {p.returncode}:\n" + "\n".join(l for _, l in lines[-40:]))
    return lines, usage.ru_maxrss / 1024.0


def first_time(lines, prefix):
    for t, l in lines:
        if l.startswith(prefix):
            return t
    return None


def curl(urls, folder, parallel=0):
    """Seconds from just before curl starts to its exit, waited for without polling (a timeout
    on subprocess.run polls with growing sleeps and rounds a 70 ms run up to ~114 ms). One
    connection, or `parallel` connections opened at once."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    cmd = ["curl", "--silent", "--fail"]
    if parallel:
        cmd += ["--parallel", "--parallel-immediate", "--parallel-max", str(parallel)]
    for i, u in enumerate(urls):
        cmd += ["--output", str(folder / str(i)), u]
    start = time.monotonic()
    p = subprocess.Popen(cmd, stderr=subprocess.DEVNULL)  # --parallel draws a meter despite --silent
    timer = threading.Timer(TIMEOUT, p.kill)
    timer.start()
    code = p.wait()
    seconds = time.monotonic() - start
    timer.cancel()
    if code != 0:
        fail("curl failed")
    return seconds


class Proxy:
    """delay_proxy.py in front of a server: `delay_ms` each way."""

    def __init__(self, server_url, delay_ms):
        port = int(server_url.rstrip("/").rsplit(":", 1)[1])
        self.proc = subprocess.Popen([sys.executable, str(HERE / "delay_proxy.py"), "--target-port", str(port),
                                      "--delay-ms", str(delay_ms)], stdout=subprocess.PIPE, text=True)
        m = re.match(r"proxy (\d+)", self.proc.stdout.readline())
        if not m:
            fail("the delaying proxy did not start")
        self.url = f"http://127.0.0.1:{m.group(1)}/"

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def to_main_and_exit(lines):
    """(seconds to the main script's first line, seconds to the last line) of one run."""
    main = first_time(lines, MAIN_LINE)
    if main is None:
        fail("the main script did not start:\n" + "\n".join(l for _, l in lines[-40:]))
    return main, lines[-1][0]


class BusyLoops:
    """`count` processes spinning on the CPU while the block runs (none for 0)."""

    def __init__(self, count):
        self.count = count
        self.procs = []

    def __enter__(self):
        self.procs = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(self.count)]
        return self

    def __exit__(self, *exc):
        for p in self.procs:
            p.kill()
            p.wait()


def first_boot_against_curl(args, tmp, content, server_url, rounds, parallel=0, curl_runs=False):
    """Medians of (host to the main script, host to its exit, curl) over interleaved runs, and
    the host's runs (and curl's, with `curl_runs`)."""
    persist = tmp / "persist-ratio"
    shutil.rmtree(persist, ignore_errors=True)
    lines, _ = run_host(args, content.data, server_url, persist)
    to_main_and_exit(lines)
    host_main, host_exit, curl_s = [], [], []
    for _ in range(rounds):
        shutil.rmtree(persist, ignore_errors=True)
        lines, _ = run_host(args, content.data, server_url, persist)
        m, e = to_main_and_exit(lines)
        host_main.append(m)
        host_exit.append(e)
        curl_s.append(curl(content_urls(content, server_url), tmp / "curl-out", parallel))
    medians = statistics.median(host_main), statistics.median(host_exit), statistics.median(curl_s), host_main
    return medians + (curl_s,) if curl_runs else medians


def content_urls(content, server_url):
    """What the first boot fetches: the version file, the manifest and every bundle to download."""
    root = server_url.rstrip("/") + "/orbitjoy-android/"
    release = content.data / "AAALocalWebTest" / "Android" / "12"
    urls = [root + "CSharpVersionConfig.json", root + "12/AssetBundleHotUpdateConfig.json"]
    packaged = {f.name for f in (content.data / "StreamingAssets" / "LocalWeb").iterdir()}
    urls += [root + "12/" + f.name for f in sorted(release.iterdir())
             if f.suffix != ".json" and f.name not in packaged]
    return urls


def frames_to_main(args, data, root, persist, fill=None):
    """The fewest frames after which the main script has run (runs of 1, 2, ... frames)."""
    for k in range(1, 61):
        if fill:
            fill()
        lines, _ = run_host(args, data, root, persist, frames=k)
        if first_time(lines, "Main: Lua.Main is running") is not None:
            return k
    return None


def sizes_before_first_bundle(lines):
    """(bundles counted done when the total first showed, total count) from the size reports."""
    reports = [re.match(r"InitScene: download (\S+) / (\S+), bundles (\d+)/(\d+)", l) for _, l in lines]
    reports = [m for m in reports if m]
    zero = reports[0].group(2) if reports else None
    for m in reports:
        if m.group(2) != zero:
            return int(m.group(3)), int(m.group(4))
    return None, None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--server", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--net-rounds", type=int, default=3)
    ap.add_argument("--load", type=int, default=os.cpu_count(),
                    help="busy loops for the loaded first-boot runs (0: none)")
    args = ap.parse_args()
    tmp = Path(tempfile.mkdtemp(prefix="slot-bench-boot-"))
    ok = True
    try:
        print("Left out of the in-process benchmark (bench/hotupdate) and measured here: process start, "
              "the boot and the init script, frame pacing at 30 fps, the main script.")
        # First boot from a local server, 2 MB bundles, beside curl over one connection; then the
        # same with busy loops on every core (both sides alike), as on a loaded machine.
        c50 = Content(args, tmp, 50)
        c10 = Content(args, tmp, 10)
        for load in (0, args.load) if args.load else (0,):
            with BusyLoops(load):
                for count, bound in ((50, 1.3), (10, 2.0)):
                    content = c50 if count == 50 else c10
                    srv = Server(args, content.data)
                    try:
                        h, e, c, runs, curl_runs = first_boot_against_curl(args, tmp, content, srv.url, args.rounds,
                                                                           curl_runs=True)
                    finally:
                        srv.close()
                    ratio = h / c
                    ok &= ratio <= bound
                    print(f"first boot {count} x 2 MB{f' with {load} busy loops' if load else ''}, start to the main "
                          f"script's first line: {h * 1000:.0f} ms (start to exit {e * 1000:.0f} ms), curl of the "
                          f"{count + 2} files over one connection {c * 1000:.0f} ms: {ratio:.2f}x (bound {bound}x); "
                          "runs " + " ".join(f"{t * 1000:.0f}" for t in sorted(runs)) + " ms, curl "
                          + " ".join(f"{t * 1000:.0f}" for t in sorted(curl_runs)) + " ms")
        shutil.rmtree(c10.data)
        shutil.rmtree(c10.folder)

        # The same through a phone's round trip: 50 bundles of 200 KB.
        small50 = Content(args, tmp, 50, 200 * 1024)
        srv = Server(args, small50.data)
        try:
            for rtt in (0, 50, 100):
                proxy = Proxy(srv.url, rtt / 2)
                try:
                    h, e, c8, runs = first_boot_against_curl(args, tmp, small50, proxy.url, args.net_rounds, parallel=8)
                    c1 = statistics.median(curl(content_urls(small50, proxy.url), tmp / "curl-out")
                                           for _ in range(max(1, args.net_rounds // 2)))
                finally:
                    proxy.close()
                ratio = h / c8
                if rtt == 100:
                    ok &= ratio <= 1.3
                print(f"{rtt} ms round trip, 50 x 200 KB, start to the main script's first line: {h * 1000:.0f} ms "
                      f"(start to exit {e * 1000:.0f} ms); curl with 8 parallel connections {c8 * 1000:.0f} ms: "
                      f"{ratio:.2f}x{' (bound 1.3x)' if rtt == 100 else ''}; curl over one connection "
                      f"{c1 * 1000:.0f} ms; runs " + " ".join(f"{t * 1000:.0f}" for t in sorted(runs)) + " ms")
        finally:
            srv.close()
        shutil.rmtree(small50.data)
        shutil.rmtree(small50.folder)

        # A content update: 5 of the 50 bundles changed by 1 %, with delta patches and without.
        c50.rebuild = lambda previous=None, out=None: subprocess.run(
            [args.build, "--content", str(c50.folder), "--out", str(out), "--package-id", PACKAGE_ID,
             "--app-version", "12", "--test-users", DEVICE, "--quiet"] + (["--previous", str(previous)] if previous else []),
            check=True, capture_output=True, timeout=TIMEOUT)
        srv = Server(args, c50.data)
        # The cache is keyed by URL: every release is served on the same port.
        port = int(srv.url.rstrip("/").rsplit(":", 1)[1])
        try:
            cached = tmp / "persist-release1"
            shutil.rmtree(cached, ignore_errors=True)
            run_host(args, c50.data, srv.url, cached)
        finally:
            srv.close()
        for i in range(5):
            f = c50.folder / f"Big{i}" / "data.bin"
            data = bytearray(f.read_bytes())
            for at in range(0, len(data), 100):
                data[at] = (data[at] + 1) % 256
            f.write_bytes(bytes(data))
        whole = tmp / "data-whole"
        shutil.copytree(c50.data, whole)
        c50.rebuild(previous=c50.data, out=c50.data)  # the next release, with patches
        c50.rebuild(out=whole)  # the same release without them
        results = {}
        for label, data in (("with patches", c50.data), ("without", whole)):
            srv = Server(args, data, port=port)
            try:
                persist = tmp / "persist-release2"
                shutil.rmtree(persist, ignore_errors=True)
                shutil.copytree(cached, persist)
                lines, _ = run_host(args, data, srv.url, persist)
                time.sleep(0.2)  # the server's request log is read on its own thread
                fetched = sum(int(r[3]) for r in srv.requests if len(r) >= 4 and r[0] == "GET" and r[2] == "200"
                              and re.search(r"_[0-9a-f]{32}(_from_[0-9a-f]{32}\.patch)?$", r[1]))
                results[label] = (fetched, first_time(lines, MAIN_LINE))
            finally:
                srv.close()
        (pb, pt), (wb, wt) = results["with patches"], results["without"]
        print(f"content update, 5 of 50 x 2 MB bundles changed by 1 %: with patches {pb / 1e6:.2f} MB fetched, "
              f"{pt * 1000:.0f} ms to the main script; without {wb / 1e6:.2f} MB, {wt * 1000:.0f} ms "
              f"({wb / max(pb, 1):.0f}x the bytes)")
        ok &= pb * 5 < wb
        shutil.rmtree(whole)

        # A 50 MB bundle cut off at half: what the retry fetches, resumed and not.
        big = Content(args, tmp, 1, 50 * 1024 * 1024)
        for resume in (True, False):
            srv = Server(args, big.data, ["--truncate-first", "1", "--fault-match", "big0"])
            try:
                persist = tmp / "persist-resume"
                shutil.rmtree(persist, ignore_errors=True)
                lines, _ = run_host(args, big.data, srv.url, persist,
                                    extra=() if resume else ("--set", "resumeDownloads=false"))
                error = first_time(lines, "InitScene: network error")
                main = first_time(lines, MAIN_LINE)
                if error is None or main is None:
                    fail("the cut-off bundle was not retried:\n" + "\n".join(l for _, l in lines[-40:]))
                time.sleep(0.2)  # the server's request log is read on its own thread
                gets = [r for r in srv.requests if len(r) >= 4 and r[0] == "GET" and "big0" in r[1]]
                size = int(gets[-1][3])
                fetched = size - int(gets[-1][4].split("=")[1].rstrip("-")) if len(gets[-1]) > 4 else size
                label = "with resume" if resume else "without resume (resumeDownloads=false)"
                print(f"50 MB bundle cut off at half, the retry {label}: {fetched / 1e6:.1f} MB fetched, "
                      f"{(main - error) * 1000:.0f} ms from the error to the main script (the init script waits 0.5 s "
                      f"before it retries)")
                if resume:
                    ok &= fetched <= size // 2 + 1
            finally:
                srv.close()
        shutil.rmtree(big.data)
        shutil.rmtree(big.folder)

        # Peak memory of the update, 50 x 2 MB.
        srv = Server(args, c50.data)
        try:
            persist = tmp / "persist"
            rss, whole = [], []
            for _ in range(3):
                shutil.rmtree(persist, ignore_errors=True)
                samples = []
                lines, peak = run_host(args, c50.data, srv.url, persist, rss_samples=samples)
                done = first_time(lines, "InitScene: OnLoadAllBundleFinish")
                if done is None:
                    fail("the first boot did not finish:\n" + "\n".join(l for _, l in lines[-40:]))
                # The update's peak: samples up to the line that ends it. The whole run's peak
                # also holds the demo game the main script then builds (its textures, fonts).
                rss.append(max((mb for t, mb in samples if t <= done), default=peak))
                whole.append(peak)
            print(f"peak RSS during the update (sampled every 2 ms up to OnLoadAllBundleFinish): {max(rss):.1f} MB "
                  f"(median {statistics.median(rss):.1f}; bound 32 MB); whole run with the demo game: "
                  f"{max(whole):.1f} MB")
            ok &= max(rss) < 32

            # Everything cached (the persistent folder of the last first boot).
            starts = [to_main_and_exit(run_host(args, c50.data, srv.url, persist)[0])[0] for _ in range(args.rounds)]
            print(f"start to the main script's first line, everything cached: {statistics.median(starts) * 1000:.0f} ms "
                  "(runs " + " ".join(f"{t * 1000:.0f}" for t in sorted(starts)) + " ms)")
            cached = frames_to_main(args, c50.data, srv.url, persist)
            print(f"frames from start to the main script, everything cached: {cached} (bound 3)")
            ok &= cached is not None and cached <= 3
        finally:
            srv.close()
        # No network, empty persistent folder.
        empty = tmp / "persist-empty"
        small = Content(args, tmp, 0)
        offline = frames_to_main(args, small.data, None, empty, fill=lambda: shutil.rmtree(empty, ignore_errors=True))
        print(f"frames from start to the main script, no network (the desktop content over file://) and an "
              f"empty persistent folder: {offline} (bound 3)")
        ok &= offline is not None and offline <= 3
        shutil.rmtree(c50.folder)

        for count in (10, 50, 200):
            content = c50 if count == 50 else Content(args, tmp, count)
            srv = Server(args, content.data)
            try:
                runs = []
                for _ in range(3):
                    persist = tmp / f"persist-sizes-{count}"
                    shutil.rmtree(persist, ignore_errors=True)
                    lines, _ = run_host(args, content.data, srv.url, persist)
                    runs.append(sizes_before_first_bundle(lines))
                before = sum(1 for done, _ in runs if done == 0)
                ok &= before == len(runs)
                print(f"{count} bundles: total size reported before the first bundle finished in {before} of "
                      f"{len(runs)} runs (bundles done when it showed: {', '.join(str(d) for d, _ in runs)})")
            finally:
                srv.close()
            if count != 50:
                shutil.rmtree(content.data)
                shutil.rmtree(content.folder)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("all bounds met" if ok else "some bounds missed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
