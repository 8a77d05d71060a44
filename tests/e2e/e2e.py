#!/usr/bin/env python3
"""End-to-end checks of the content update: the real slot-host on content made by the real
content build, served over HTTP and HTTPS on 127.0.0.1. One case per CTest test (--case)."""
import argparse
import hashlib
import http.server
import json
import os
import queue
import re
import shutil
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib
from pathlib import Path

PACKAGE_ID = "com.e2e.slothost"
DEVICE = "e2e-device"
TIMEOUT = 120  # seconds for one slot-host run; runs take about one


class Failure(Exception):
    pass


class Skip(Exception):
    pass


SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these cases
NO_GPU = "slot-host: no GPU context: "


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

    def run_host(self, data, root_url, persist, app_version="12", extra=(), watch=None, args=(), env=None):
        """Runs slot-host until idle; returns its log lines. `watch(line)` sees lines live;
        `args` go on its command line, `env` into its environment."""
        cmd = [self.host, "--data", str(data), "--until-idle", "--max-fps", "200", "--progress", "off",
               "--frames", "20000", *args,
               "--set", "platform=Android", "--set", f"contentServerRoot={root_url}",
               "--set", f"persistentDataFolder={persist}", "--set", f"deviceId={DEVICE}",
               "--set", f"packageId={PACKAGE_ID}", "--set", f"appVersion={app_version}"]
        for kv in extra:
            cmd += ["--set", kv]
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             env=dict(os.environ, **(env or {})))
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
                # The manifest may go out beside the version file (it is then dropped unread);
                # nothing is asked after the answer.
                check(srv.bundle_requests() == [] and srv.bundle_requests("HEAD") == [],
                      "nothing after the version file", log)
        finally:
            srv.close()


def case_head_without_length(env):
    """A manifest with the sizes needs no size questions. One without them (an older build) asks
    with HEAD; answers without Content-Length end the size query in error, downloads go on."""
    data = env.build_content(env.content_copy(), env.tmp / "data")
    srv = ContentServer(env, data, "--head-without-length")
    try:
        log = env.run_host(data, srv.url, env.tmp / "persist-sized")
        check(finished(log) and srv.bundle_requests("HEAD") == [], "no size question with manifest sizes", log)
        check(any(re.match(r"InitScene: download 0\.0B / [1-9].*, bundles 0/3$", l) for l in log),
              "the total comes from the manifest", log)
        manifest = data / "AAALocalWebTest" / "Android" / "12" / "AssetBundleHotUpdateConfig.json"
        text = json.loads(manifest.read_text())
        for dic in ("mInitSceneWebItemDic", "mThemeWebItemDic"):
            for entry in text.get(dic, {}).values():
                entry.pop("nSize", None)
        manifest.write_text(json.dumps(text, indent=4))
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


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Nginx:
    """nginx serving the content build's output as static files, started as a child with its
    configuration, pid file, logs and temporary folders in a scratch folder: plain HTTP/1.1 on
    one free port, HTTPS with HTTP/2 on another. The content root is served under any first path
    part ("/run1/orbitjoy-android/..."), so each run's requests are told apart in the log."""

    def __init__(self, env, data, cert, key):
        if not shutil.which("nginx"):
            raise Skip("nginx is not installed (scripts/setup.sh installs it)")
        self.dir = env.tmp / "nginx"
        self.dir.mkdir()
        root = Path(data) / "AAALocalWebTest" / "Android"
        for attempt in range(5):
            self.http, self.https = free_port(), free_port()
            d = self.dir
            (d / "nginx.conf").write_text(f"""
daemon off;
master_process off;
worker_processes 1;
pid {d}/nginx.pid;
error_log {d}/error.log;
events {{ worker_connections 256; }}
http {{
    access_log {d}/access.log;
    client_body_temp_path {d}/body;
    proxy_temp_path {d}/proxy;
    fastcgi_temp_path {d}/fastcgi;
    uwsgi_temp_path {d}/uwsgi;
    scgi_temp_path {d}/scgi;
    types {{ application/json json; }}
    default_type application/octet-stream;
    server {{
        listen 127.0.0.1:{self.http};
        location ~ ^/[a-z0-9-]+/orbitjoy-android/(.*)$ {{ alias {root}/$1; }}
    }}
    server {{
        listen 127.0.0.1:{self.https} ssl http2;
        ssl_certificate {cert};
        ssl_certificate_key {key};
        location ~ ^/[a-z0-9-]+/orbitjoy-android/(.*)$ {{ alias {root}/$1; }}
    }}
}}
""")
            self.proc = subprocess.Popen(["nginx", "-p", str(d), "-c", str(d / "nginx.conf"), "-e", str(d / "error.log")],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if self._ready():
                return
            self.close()
        raise Failure("nginx did not start: " + (self.dir / "error.log").read_text(errors="replace")[-2000:])

    def _ready(self):
        """Both ports accept, or nginx has exited (a port taken meanwhile)."""
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and self.proc.poll() is None:
            try:
                for port in (self.http, self.https):
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                return True
            except OSError:
                try:
                    self.proc.wait(timeout=0.05)
                except subprocess.TimeoutExpired:
                    pass
        return False

    def url(self, tls, run):
        return (f"https://127.0.0.1:{self.https}/" if tls else f"http://127.0.0.1:{self.http}/") + run + "/"

    def requests(self, run):
        """(method, path, protocol, status) of every request of `run` so far."""
        out = []
        log = self.dir / "access.log"
        for line in (log.read_text().splitlines() if log.exists() else []):
            m = re.search(r'"(\S+) (\S+) (\S+)" (\d+)', line)
            if m and m.group(2).startswith(f"/{run}/"):
                out.append((m.group(1), m.group(2), m.group(3), int(m.group(4))))
        return out

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def bundle_files(data):
    release = Path(data) / "AAALocalWebTest" / "Android" / "12"
    return {f.name.rsplit("_", 1)[0]: f for f in release.iterdir() if f.suffix != ".json"}


def case_nginx(env):
    """The update from nginx serving the build's output as static files: HTTP/1.1, HTTP/2 over
    TLS, and a cut-off download resumed with a range request (and started over when If-Range
    names another version of the file)."""
    ca, cert, key = make_certificates(env.tmp / "tls")
    data = env.build_content(env.content_copy(), env.tmp / "data")
    web = Nginx(env, data, cert, key)
    try:
        for tls, protocol in ((False, "HTTP/1.1"), (True, "HTTP/2.0")):
            run = "tls" if tls else "plain"
            log = env.run_host(data, web.url(tls, run), env.tmp / f"persist-{run}", extra=[f"caFile={ca}"])
            check(finished(log), f"the update finishes against nginx over {protocol}", log)
            seen = web.requests(run)
            gets = [r for r in seen if r[0] == "GET" and re.search(r"_[0-9a-f]{32}$", r[1])]
            check(sorted(r[1].rsplit("/", 1)[1].rsplit("_", 1)[0] for r in gets) == ["common", "lua", "themedemo"],
                  f"each bundle asked for once over {protocol}: {seen}", log)
            check(all(r[2] == protocol and r[3] == 200 for r in seen), f"every answer over {protocol}: {seen}", log)

        # A download of "themedemo" cut off at half, left in the cache as slot-host keeps one.
        path = bundle_files(data)["themedemo"]
        body = path.read_bytes()
        bundle_hash = path.name.rsplit("_", 1)[1]
        with urllib.request.urlopen(urllib.request.Request(
                web.url(False, "probe") + "orbitjoy-android/12/" + path.name, method="HEAD")) as r:
            etag = r.headers["ETag"]
        for run, validator, status in (("resume", etag, 206), ("changed", '"another-version"', 200)):
            url = web.url(False, run) + "orbitjoy-android/12/" + path.name
            persist = env.tmp / f"persist-{run}"
            cache = persist / "DownloadCache"
            cache.mkdir(parents=True)
            digest = hashlib.sha256((url + "\n" + bundle_hash).encode()).hexdigest()
            (cache / (digest + ".resume")).write_bytes(body[:len(body) // 2])
            (cache / (digest + ".resume-info")).write_text(f"{url}\n{bundle_hash}\n{validator}\n")
            log = env.run_host(data, web.url(False, run), persist)
            check(finished(log), "the update finishes after a resume", log)
            mine = [r for r in web.requests(run) if r[1].endswith(path.name)]
            check([r[3] for r in mine] == [status], f"themedemo answered {status} for If-Range {validator}: {mine}", log)
            check((cache / (digest + ".bundle")).read_bytes() == body, "the stored bundle is the whole file", log)
            check(not (cache / (digest + ".resume")).exists(), "the partial file is gone once stored", log)
    finally:
        web.close()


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
    # The default data folder is beside the executable. A hard link, where the file system
    # allows one, instead of a copy of the whole program on every run.
    try:
        os.link(env.host, bare / "slot-host")
    except OSError:
        shutil.copy(env.host, bare / "slot-host")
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


# ---- drawn frames -------------------------------------------------------------------------------

def read_png(path, rows_wanted=None):
    """8-bit RGB or RGBA PNG (as slot-host writes them) -> (width, height, rows of RGB tuples);
    only the first `rows_wanted` rows when given."""
    data = Path(path).read_bytes()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n = int.from_bytes(data[pos:pos + 4], "big")
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, ctype = int.from_bytes(body[:4], "big"), int.from_bytes(body[4:8], "big"), body[8], body[9]
            check(depth == 8 and ctype in (2, 6), f"{path}: unexpected PNG format {depth}/{ctype}")
        elif kind == b"IDAT":
            idat += body
    bpp = 4 if ctype == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height if rows_wanted is None else min(height, rows_wanted)):
        f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a, b = row[x - bpp] if x >= bpp else 0, prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                row[x] = (row[x] + a) & 255
            elif f == 2:
                row[x] = (row[x] + b) & 255
            elif f == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(row[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = row
    return width, height, rows


def region_mean(image, x0, y0, x1, y1):
    """Mean brightness (0..255) of the part of `image` between fractions of its size, y from the top."""
    w, h, rows = image
    px = [rows[y][x] for y in range(int(y0 * h), int(y1 * h)) for x in range(int(x0 * w), int(x1 * w))]
    return sum(sum(p) for p in px) / (3 * len(px))


def region_difference(a, b, x0, y0, x1, y1):
    """Mean absolute difference per channel of two images over the same part."""
    w, h, ra = a
    rb = b[2]
    total = n = 0
    for y in range(int(y0 * h), int(y1 * h)):
        for x in range(int(x0 * w), int(x1 * w)):
            total += sum(abs(p - q) for p, q in zip(ra[y][x], rb[y][x]))
            n += 3
    return total / n


# The ads overlay as DesktopAdsLibrary lays it out (fractions of the screen, y from the top): a
# card from 0.30 to 0.70 of the height whose picture (51, 191, 166) lies around the centre, the
# rest of the screen dimmed to 28 %.
AD_PICTURE = (51, 191, 166)
AD_SIZE = (180, 320)
PICTURE = (0.2, 0.45, 0.8, 0.6)
HEADER = (0.1, 0.31, 0.9, 0.39)  # blue, with the ad's name in white
BELOW_CARD = (0.0, 0.75, 1.0, 1.0)


def shows_ad(image):
    w, h, rows = image
    probes = [rows[h // 2][int(w * f)] for f in (0.3, 0.4, 0.5, 0.6, 0.7)]
    return all(abs(c - want) <= 8 for p in probes for c, want in zip(p, AD_PICTURE))


# The demo's ads need unit ids (scripts/run-demo.sh sets the same kind of test ids).
AD_UNITS = [f"adUnitId{f}=ca-app-pub-0000000000000000/000000000{i}"
            for i, f in enumerate(["AppOpenAds", "BannerAds", "InterstitialAds", "RewardedAds", "RewardedInterstitialAds"], 1)]


def white_share(image, x0, y0, x1, y1):
    w, h, rows = image
    px = [rows[y][x] for y in range(int(y0 * h), int(y1 * h)) for x in range(int(x0 * w), int(x1 * w))]
    return sum(1 for p in px if min(p) > 200) / len(px)


def case_ad_overlay_drawn(env):
    """The demo shows a rewarded ad: frames captured while it is open show the overlay (the
    card where it lies, named in text of the font slot-host finds in the bundles, the game
    dimmed around it); frames before and after do not."""
    data = env.build_content(env.content_copy(), env.tmp / "data")
    frames = env.tmp / "frames"
    srv = ContentServer(env, data)
    try:
        log = env.run_host(data, srv.url, env.tmp / "persist", extra=AD_UNITS,
                           args=["--size", f"{AD_SIZE[0]}x{AD_SIZE[1]}", "--capture", str(frames),
                                 "--every", "2", "--max-fps", "60"])
    finally:
        srv.close()
    no_gpu = [l for l in log if l.startswith(NO_GPU)]
    if no_gpu:
        raise Skip(no_gpu[0][len("slot-host: "):])
    unwritten = [l for l in log if l.startswith("slot-host: cannot write")]
    check(not unwritten, f"slot-host could not write its frames: {unwritten[:1]}", log)
    check(any(l == "Main: reward received from RewardedAds" for l in log), "the demo showed its rewarded ad", log)
    files = sorted(frames.glob("frame-*.png"))
    check(len(files) > 10, f"frames captured: {len(files)}", log)
    open_at = [i for i, f in enumerate(files) if shows_ad(read_png(f, rows_wanted=AD_SIZE[1] // 2 + 1))]
    check(open_at, "no captured frame shows the ad's card", log)
    first, last = open_at[0], open_at[-1]
    check(first > 0 and last < len(files) - 1, f"the ad is open from frame file {first} to {last} of {len(files)}: "
          "frames before and after it must not show it", log)
    check(open_at == list(range(first, last + 1)), f"the ad shows in one run of frames: {open_at}", log)
    before, during, after = (read_png(files[i]) for i in (first - 1, first, last + 1))
    changed = region_difference(before, during, *PICTURE)
    check(changed > 40, f"the card's part of the screen changes when the ad opens (by {changed:.1f})", log)
    text = white_share(during, *HEADER)
    check(0.02 < text < 0.5, f"the card's header names the ad in white text ({text:.1%} of it white)", log)
    dark, lit = region_mean(during, *BELOW_CARD), region_mean(before, *BELOW_CARD)
    check(dark < 0.45 * lit, f"the game around the card is dimmed: {dark:.1f} against {lit:.1f} before", log)
    check(region_mean(after, *BELOW_CARD) > 0.8 * lit, "the dimming goes with the ad", log)


def case_no_gpu_context(env):
    """No GPU context (EGL finds no vendor library): slot-host says so once, runs the game to
    the end undrawn, writes no PNG and exits with 0."""
    data = env.build_content(env.content_copy(), env.tmp / "data")
    frames, shot = env.tmp / "frames", env.tmp / "last.png"
    srv = ContentServer(env, data)
    try:
        log = env.run_host(data, srv.url, env.tmp / "persist", extra=AD_UNITS,
                           args=["--capture", str(frames), "--every", "1", "--screenshot", str(shot)],
                           env={"__EGL_VENDOR_LIBRARY_FILENAMES": "/nonexistent"})
    finally:
        srv.close()
    said = [l for l in log if "no GPU context" in l]
    check(len(said) == 1 and said[0].startswith(NO_GPU) and said[0].endswith("; running without drawing"),
          f"one line saying there is no GPU context, got {said}", log)
    check(finished(log) and any(l.startswith("Main: ads demo finished") for l in log), "the game ran to its end", log)
    # The reward pays 500 and a free spin lands five sevens: the game ran as it would drawn.
    # The first spin is a press on the spin button through the pointer, not a call.
    in_order(log, ["SlotScreen: built: 5 reels of 3 rows, balance 1,000", "SlotScreen: spin button pressed at (",
                   "SlotScreen: spin", "SlotScreen: stopped on "])
    # Into the lobby with the theme's bundle closed, and back with it opened again.
    in_order(log, ["Main: ads demo finished", "SlotScreen: closed", "Lobby: 200 theme cards",
                   "Main: theme bundle closed (open: false)", "Lobby: scrolled to the middle: ",
                   "Main: theme bundle opened again", "SlotScreen: built: 5 reels of 3 rows, balance 3,130",
                   "SlotScreen: space key pressed", "SlotScreen: spin", "Main: lobby round trip 1 finished"])
    in_order(log, ["SlotScreen: built: 5 reels of 3 rows, balance 1,000", "SlotScreen: spin for seven",
                   "SlotScreen: stopped on seven seven seven seven seven, win 1,500",
                   "WinEffects: 5 winning symbols highlighted", "WinEffects: big win: glory behind the mascot",
                   "SlotScreen: paid 1,500, balance 3,130"])
    check(sum(l.startswith("SlotScreen: space key pressed") for l in log) == 1, "one spin on the space key", log)
    check(sum(l.endswith(" frame lights blinking") for l in log) == 2, "the frame's lights on both visits", log)
    # The theme's templates wire their effects' parts by paths; none of them failed to resolve.
    unresolved = [l for l in log if "template '" in l and (" names no object" in l or ", which has no " in l)]
    check(not unresolved, f"every template path resolved: {unresolved[:1]}", log)
    pngs = list(frames.rglob("*.png")) if frames.exists() else []
    check(not pngs and not shot.exists(), f"nothing drawn is written, found {pngs + ([shot] if shot.exists() else [])}",
          log)


def case_watch_reload(env):
    """--watch: a saved script restarts the game in the running process; a broken one is
    reported with its line while the game goes on."""
    content = env.content_copy()
    data = env.build_content(content, env.tmp / "data")
    srv = ContentServer(env, data)
    main, screen = content / "Lua" / "Main.lua", content / "Lua" / "SlotScreen.lua"
    steps = []

    def watch(line):
        if line == "watch: the game's first frame is done" and not steps:
            steps.append("edited")
            main.write_text(main.read_text().replace('log("Lua.Main is running', 'log("Lua.Main (edited) is running'))
        elif line.startswith("Main: Lua.Main (edited) is running") and steps == ["edited"]:
            steps.append("broken")
            screen.write_text(screen.read_text() + "\nlocal broken = = 1\n")

    try:
        log = env.run_host(data, srv.url, env.tmp / "persist", args=("--watch", str(content)), watch=watch)
    finally:
        srv.close()
    check(steps == ["edited", "broken"], f"both edits made: {steps}", log)
    scripts = len(list((content / "Lua").glob("*.lua")))
    in_order(log, [f"watch: watching {scripts} scripts under ", "Main: Lua.Main is running", "watch: the game's first frame is done",
                   "watch: Lua/Main.lua changed; restarting the game", "Main: Lua.Main (edited) is running",
                   "watch: game restarted in ", "[error] watch: Lua/SlotScreen.lua:",
                   "Main: no rewarded ad arrived"])  # the edited game, ten seconds later, still running (ads are off here)
    error = next(l for l in log if l.startswith("[error] watch: Lua/SlotScreen.lua:"))
    check(re.match(r"\[error\] watch: Lua/SlotScreen\.lua:\d+: .* \(the running game goes on\)$", error) is not None,
          f"the error names the file and line: {error}", log)
    check(sum(l.endswith("restarting the game") for l in log) == 1, "the broken script restarted nothing", log)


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
    except Skip as s:
        print(f"skipped {args.case}: {s}")
        return SKIPPED
    finally:
        if not args.keep:
            shutil.rmtree(env.tmp, ignore_errors=True)
    print(f"ok {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
