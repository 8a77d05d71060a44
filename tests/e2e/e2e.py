#!/usr/bin/env python3
"""End-to-end checks of the content update: the real slot-host on content made by the real
content build, served over HTTP and HTTPS on 127.0.0.1. One case per CTest test (--case)."""
import argparse
import http.server
import json
import os
import queue
import re
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

PACKAGE_ID = "com.e2e.slothost"
DEVICE = "e2e-device"
TIMEOUT = 120  # seconds for one slot-host run; runs take about one


class Failure(Exception):
    pass


def check(cond, what, log=None):
    if not cond:
        tail = ("\n--- log ---\n" + "\n".join(log[-80:])) if log else ""
        raise Failure(what + tail)


class Env:
    """Paths of the programs and one scratch folder per case."""

    def __init__(self, args):
        self.host, self.build, self.server = args.host, args.build, args.server
        self.content = Path(args.content)
        self.tmp = Path(tempfile.mkdtemp(prefix="slot-e2e-"))

    def content_copy(self, name="content"):
        dst = self.tmp / name
        shutil.copytree(self.content, dst)
        return dst

    def build_content(self, content, out, app_version="12", version_list=None, test_users=(DEVICE,)):
        cmd = [self.build, "--content", str(content), "--out", str(out), "--package-id", PACKAGE_ID,
               "--app-version", app_version, "--test-users", ",".join(test_users), "--quiet"]
        if version_list is not None:
            cmd += ["--version-list", ",".join(version_list)]
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=TIMEOUT)
        check(r.returncode == 0, f"content build failed: {r.stdout}{r.stderr}")
        # Built-in templates live beside the manifest in Resources/.
        res = Path(out) / "Resources"
        for f in (Path(content) / "Resources").glob("*.json"):
            if not (res / f.name).exists():
                shutil.copy(f, res / f.name)
        return Path(out)

    def run_host(self, data, root_url, persist, app_version="12", extra=(), watch=None):
        """Runs slot-host until idle; returns its log lines. `watch(line)` sees lines live."""
        cmd = [self.host, "--data", str(data), "--until-idle", "--max-fps", "200", "--progress", "off",
               "--frames", "20000",
               "--set", "platform=Android", "--set", f"contentServerRoot={root_url}",
               "--set", f"persistentDataFolder={persist}", "--set", f"deviceId={DEVICE}",
               "--set", f"packageId={PACKAGE_ID}", "--set", f"appVersion={app_version}"]
        for kv in extra:
            cmd += ["--set", kv]
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lines = []
        timer = threading.Timer(TIMEOUT, p.kill)
        timer.start()
        try:
            for line in p.stdout:
                line = line.rstrip("\n")
                lines.append(line)
                if watch:
                    watch(line)
        finally:
            timer.cancel()
            p.wait()
        check(p.returncode == 0, f"slot-host exited with {p.returncode}", lines)
        return lines


class ContentServer:
    """slot-content-server with the desktop content root mounted where the Android build looks."""

    def __init__(self, env, data, *flags, tls=None):
        cmd = [env.server, "--port", "0", "--mount",
               f"/orbitjoy-android/={Path(data) / 'AAALocalWebTest' / 'Android'}", *flags]
        if tls:
            cmd += ["--tls-cert", tls[0], "--tls-key", tls[1]]
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.requests = []
        first = self.proc.stdout.readline()
        m = re.match(r"serving (\S+)", first)
        check(m is not None, f"content server did not start: {first}")
        self.url = m.group(1).rstrip("/") + "/"
        if tls:
            self.url = self.url.replace("http://", "https://")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            self.requests.append(line.strip())

    def bundle_requests(self, method="GET"):
        """Bundle file names asked for with `method` (version file and manifest left out)."""
        out = []
        for r in list(self.requests):
            parts = r.split()
            if len(parts) >= 2 and parts[0] == method and re.search(r"/[a-z0-9]+_[0-9a-f]{32}$", parts[1]):
                out.append(parts[1].rsplit("/", 1)[1].rsplit("_", 1)[0])
        return out

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        self.reader.join(timeout=5)


def in_order(log, expected):
    """Each expected prefix appears in a later line than the one before."""
    pos = 0
    for want in expected:
        while pos < len(log) and not log[pos].startswith(want):
            pos += 1
        check(pos < len(log), f"log line starting with {want!r} missing or out of order", log)
        pos += 1


def finished(log):
    return any(l == "InitScene: OnLoadAllBundleFinish" for l in log) and \
        any(l.startswith("Main: Lua.Main is running") for l in log)


BOOT_LINES = ["当前平台: Android", "ResUrlRoot: ", f"mTestUserId: {DEVICE}", "Platform: Android",
              "RemoteWebUrlRoot: ", "LocalBundlePath: ", "LocalWebUrlRoot: ", "CSharpVersionWebUrl: "]


# ---- cases --------------------------------------------------------------------------------

def case_update_cycle(env):
    """First run downloads, second downloads nothing, a changed bundle is the only download."""
    content = env.content_copy()
    data = env.build_content(content, env.tmp / "data")
    persist = env.tmp / "persist"
    srv = ContentServer(env, data)
    try:
        log = env.run_host(data, srv.url, persist)
        in_order(log, BOOT_LINES + ["AssetBundleConfig.Instance.mOldWebBundleConfig is NUll ",
                                    "LoadInitScene In LocalStreamCache ", "CSharpVersionConfig: ",
                                    "InitScene: progress 0.1000", "InitScene: download ",
                                    "InitScene: progress 1.0000"])
        in_order(log, ["InitScene: OnLoadAllBundleFinish", "Main: Lua.Main is running",
                       "Main: common bundle says: Welcome",
                       "Main: theme ready: 8 symbols, material Gold (glow true), screen SlotScreen",
                       "Main: waited 0.5 s (true)"])
        check(check_root(log, srv.url), "ResUrlRoot is the platform root followed by 12/", log)
        first = sorted(srv.bundle_requests())
        check(first == ["common", "lua", "themedemo"], f"first run downloads the three uncached bundles, got {first}", log)

        srv.requests.clear()
        log = env.run_host(data, srv.url, persist)
        check(finished(log), "second run finishes", log)
        check("LoadInitScene In LocalStreamCache " in log or "LoadInitScene In WebCache " in log, "init scene loaded", log)
        check(srv.bundle_requests() == [] and srv.bundle_requests("HEAD") == [],
              f"second run downloads nothing: {srv.requests}", log)
        check("InitScene: download 0.0B / 0.0B, bundles 0/0" in log, "sizes (0, 0, 0, 0) when all is cached", log)
        check(not any(l.startswith("InitScene: progress 0.") and l != "InitScene: progress 0.0000"
                      and l != "InitScene: progress 0.1000" for l in log), "no progress between 0.1 and 1", log)

        (content / "Common" / "welcome.txt").write_text("Welcome back, the common bundle changed.\n")
        env.build_content(content, data)
        srv.requests.clear()
        log = env.run_host(data, srv.url, persist)
        check(finished(log), "run after a change finishes", log)
        check("Main: common bundle says: Welcome back, the common bundle changed." in log, "new content used", log)
        check(srv.bundle_requests() == ["common"], f"only the changed bundle is downloaded: {srv.requests}", log)
    finally:
        srv.close()


def check_root(log, url):
    return f"ResUrlRoot: {url}orbitjoy-android/12/" in log


def retry_case(env, *fault):
    data = env.build_content(env.content_copy(), env.tmp / "data")
    srv = ContentServer(env, data, *fault, "--fault-match", "common_")
    try:
        log = env.run_host(data, srv.url, env.tmp / "persist")
        errors = [l for l in log if l.startswith("InitScene: network error: ")]
        check(len(errors) == 1, f"one network error reported, got {len(errors)}", log)
        check(errors[0].startswith("InitScene: network error: www Load Error:"), "network error text", log)
        check(finished(log), "the retry finishes the update", log)
        got = srv.bundle_requests()
        check(got.count("lua") == 1, f"the retry does not download the finished bundle again: {got}", log)
        check(got.count("common") == 2, f"the failed bundle is downloaded again: {got}", log)
    finally:
        srv.close()


def case_network_retry(env):
    """A 503 on a bundle: reported once, the retry fetches only what did not finish."""
    retry_case(env, "--fail-first", "1")


def case_truncated_retry(env):
    """A body cut in half (connection dropped): a failure, nothing cached, the retry succeeds."""
    retry_case(env, "--truncate-first", "1")


def case_forced_update(env):
    """versionList ["10", "11"]: app 9 must update, 11 and 12 run."""
    for app, runs in (("9", False), ("11", True), ("12", True)):
        data = env.build_content(env.content_copy(f"content{app}"), env.tmp / f"data{app}", app_version=app,
                                 version_list=["10", "11"])
        srv = ContentServer(env, data)
        try:
            log = env.run_host(data, srv.url, env.tmp / f"persist{app}", app_version=app)
            told = "InitScene: this app version is older than the content on the server: please update the app" in log
            check(told != runs, f"app {app}: update message {'not ' if runs else ''}expected", log)
            check(finished(log) == runs, f"app {app}: {'runs' if runs else 'stops'}", log)
            if not runs:
                check(srv.bundle_requests() == [] and not any("AssetBundleHotUpdateConfig.json" in r for r in srv.requests),
                      "nothing after the version file", log)
        finally:
            srv.close()


def case_head_without_length(env):
    """HEAD answers without Content-Length: the size query ends in error, downloads go on."""
    data = env.build_content(env.content_copy(), env.tmp / "data")
    srv = ContentServer(env, data, "--head-without-length")
    try:
        log = env.run_host(data, srv.url, env.tmp / "persist")
        check(any("has no \"Content-Length\"" in l for l in log), "size query error logged", log)
        sizes = [l for l in log if l.startswith("InitScene: download ")]
        check(all(" / 0.0B," in l for l in sizes), f"no total size reported: {sizes}", log)
        check(finished(log), "downloads go on", log)
    finally:
        srv.close()


class StallingHandler(http.server.SimpleHTTPRequestHandler):
    """Serves a folder; the body of the file matching `stall` stops at half until released."""
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True
    stall = None
    release = None

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.translate_path(self.path)
        if not (self.stall and self.stall in self.path and os.path.isfile(path)):
            return super().do_GET()
        body = Path(path).read_bytes()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        half = len(body) // 2
        self.wfile.write(body[:half])
        self.wfile.flush()
        self.release.wait(TIMEOUT)
        self.wfile.write(body[half:])


def case_progress_example(env):
    """Four bundles to download, the second half done: the bar stands at 0.4375."""
    content = env.content_copy()
    bundle_list = json.loads((content / "bundles.json").read_text())
    # Exactly lua, common and two extras: the demo theme is left out of this count.
    bundle_list["bundles"] = [b for b in bundle_list["bundles"] if b["name"] != "themedemo"]
    for i in (1, 2):
        (content / f"Extra{i}").mkdir()
        (content / f"Extra{i}" / "data.txt").write_text(f"extra bundle {i}\n" * 50)
        bundle_list["bundles"].append({"name": f"extra{i}", "map": "init",
                                "sources": [{"dir": f"Extra{i}", "prefix": f"Assets/ResourceABs/Extra{i}/",
                                             "files": ["*.txt"]}]})
    (content / "bundles.json").write_text(json.dumps(bundle_list))
    # The second of the four downloads (common, after lua) stalls at exactly half its bytes,
    # so its file needs an even size: padding is varied until the build gives one.
    for pad in range(8):
        (content / "Common" / "padding.txt").write_text("padding\n" * pad)
        data = env.build_content(content, env.tmp / "data")
        common = next((data / "AAALocalWebTest" / "Android" / "12").glob("common_*"))
        if common.stat().st_size % 2 == 0:
            break
    check(common.stat().st_size % 2 == 0, "an even-sized common bundle")

    release = threading.Event()
    handler = type("H", (StallingHandler,), {"stall": "/common_", "release": release})
    root = str(data / "AAALocalWebTest")
    serve = lambda *a, **k: handler(*a, directory=root, **k)
    httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), serve)
    httpd.daemon_threads = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    # The Android content root is root + "orbitjoy-android/": link it to the desktop platform folder.
    os.symlink(data / "AAALocalWebTest" / "Android", data / "AAALocalWebTest" / "orbitjoy-android")
    url = f"http://127.0.0.1:{httpd.server_address[1]}/"
    seen = []

    def watch(line):
        if line == "InitScene: progress 0.4375":
            seen.append(line)
            release.set()

    try:
        log = env.run_host(data, url, env.tmp / "persist", watch=watch)
    finally:
        release.set()
        httpd.shutdown()
    check(seen, "progress 0.4375 reported while the second of four bundles is half done", log)
    check("InitScene: download 0.0B / 0.0B, bundles 0/0" in log, "counters start at zero", log)
    check(any(re.match(r"InitScene: download .* bundles 1/4$", l) for l in log), "four bundles counted", log)
    check(finished(log), "update finishes once released", log)


def make_certificates(folder):
    folder.mkdir(parents=True, exist_ok=True)
    ca_key, ca, key, csr, cert = (str(folder / n) for n in ("ca.key", "ca.pem", "srv.key", "srv.csr", "srv.pem"))
    ext = folder / "ext.cnf"
    ext.write_text("subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
    run = lambda *a: subprocess.run(["openssl", *a], check=True, capture_output=True, timeout=60)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca, "-days", "2",
        "-subj", "/CN=slot e2e test CA", "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=localhost")
    run("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert, "-days", "2",
        "-extfile", str(ext))
    return ca, cert, key


def case_https(env):
    """HTTPS with a test CA: trusted through the CA setting, refused without it."""
    ca, cert, key = make_certificates(env.tmp / "tls")
    data = env.build_content(env.content_copy(), env.tmp / "data")
    srv = ContentServer(env, data, tls=(cert, key))
    try:
        log = env.run_host(data, srv.url, env.tmp / "persist-untrusted")
        errors = [l for l in log if l.startswith("InitScene: network error: www Load Error:")]
        check(errors and srv.url + "orbitjoy-android/CSharpVersionConfig.json" in errors[0],
              "the version file over an untrusted certificate is a network error", log)
        check(not finished(log), "nothing runs from an untrusted server", log)
        check(not srv.bundle_requests(), "no bundle requested from an untrusted server", log)

        log = env.run_host(data, srv.url, env.tmp / "persist-trusted", extra=[f"caFile={ca}"])
        check(finished(log), "the update finishes over HTTPS with the CA trusted", log)
        check(sorted(srv.bundle_requests()) == ["common", "lua", "themedemo"], f"bundles over HTTPS: {srv.requests}", log)
    finally:
        srv.close()


def case_startup_errors(env):
    """Settings and platform errors end with a message and exit status 2, never an abort; a
    preferences file that cannot be opened is left as it is and the app does not start."""
    def data_with(settings):
        data = Path(tempfile.mkdtemp(dir=env.tmp))
        if settings is not None:
            (data / "settings.json").write_text(settings)
        return data

    bare = env.tmp / "bare"
    bare.mkdir()
    shutil.copy(env.host, bare / "slot-host")  # the default data folder is beside the executable
    prefs_in_the_way = data_with(json.dumps({"packageId": PACKAGE_ID}))
    (prefs_in_the_way / "Persistent" / "preferences.sqlite").mkdir(parents=True)
    rows = [
        ("no packageId", [env.host, "--data", str(data_with('{"appVersion": "12"}'))],
         ["packageId is missing or blank"]),
        ("blank packageId", [env.host, "--data", str(data_with('{"packageId": " \\t"}'))],
         ["packageId is missing or blank"]),
        ("bare start", [str(bare / "slot-host")],
         ["packageId is missing or blank", f"there is no {bare / 'data' / 'settings.json'}"]),
        ("settings not JSON", [env.host, "--data", str(data_with("{"))], ["is not valid JSON"]),
        ("preferences cannot be opened", [env.host, "--data", str(prefs_in_the_way), "--frames", "5"],
         ["cannot open the preferences", "Is a directory"]),
    ]
    for what, cmd, parts in rows:
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=TIMEOUT)
        out = (r.stdout + r.stderr).splitlines()
        check(r.returncode == 2, f"{what}: exit status {r.returncode}, want 2", out)
        check(not any("terminate called" in l for l in out), f"{what}: aborted", out)
        for part in parts:
            check(any(l.startswith("slot-host: ") and part in l for l in r.stderr.splitlines()),
                  f"{what}: no message with {part!r} on stderr", out)
    check(not (bare / "data").exists(), "bare start created its data folder")
    left = sorted(p.name for p in (prefs_in_the_way / "Persistent").iterdir())
    check(left == ["preferences.sqlite"] and (prefs_in_the_way / "Persistent" / "preferences.sqlite").is_dir(),
          f"preferences left as they were, got {left}")


def case_nested_json(env):
    """A 1 MB nested version file or manifest: refused and reported as a network error, not a
    crash; once the server has the right file again the retry finishes the update."""
    for relative in ("CSharpVersionConfig.json", "12/AssetBundleHotUpdateConfig.json"):
        data = env.build_content(env.content_copy(f"content-{relative[:2]}"), env.tmp / f"data-{relative[:2]}")
        served = Path(data) / "AAALocalWebTest" / "Android" / relative
        good = served.read_bytes()
        served.write_bytes(b'{"x":' + b"[" * (1 << 20))
        srv = ContentServer(env, data)

        def restore(line):
            if line.startswith("InitScene: network error: "):
                served.write_bytes(good)
        try:
            log = env.run_host(data, srv.url, env.tmp / f"persist-{relative[:2]}", watch=restore)
            errors = [l for l in log if l.startswith("InitScene: network error: ")]
            check(len(errors) == 1, f"{relative}: one network error reported, got {len(errors)}", log)
            check("nesting deeper than 512 levels" in errors[0], f"{relative}: the error names the depth", log)
            check(finished(log), f"{relative}: the app runs on and the retry finishes the update", log)
        finally:
            srv.close()


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    ap = argparse.ArgumentParser()
    for opt in ("host", "build", "server", "content"):
        ap.add_argument("--" + opt, required=True)
    ap.add_argument("--case", required=True, choices=sorted(CASES))
    ap.add_argument("--keep", action="store_true", help="keep the scratch folder")
    args = ap.parse_args()
    env = Env(args)
    try:
        CASES[args.case](env)
    except Failure as f:
        print(f"FAIL {args.case}: {f}\n(scratch: {env.tmp})")
        return 1
    finally:
        if not args.keep:
            shutil.rmtree(env.tmp, ignore_errors=True)
    print(f"ok {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
