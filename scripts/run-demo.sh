#!/usr/bin/env bash
# Sets up the machine, builds slot-host, the content build and the local back-end, builds the demo
# game's content into a data folder, starts the local back-end on a free port of 127.0.0.1 beside
# slot-host and boots the game headless from the desktop content root (no network needed); the
# last frame is written as a PNG screenshot, a strip of every 120th frame beside it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SLOT_BUILD_ROOT:-$ROOT/build}/release"
DATA="$BUILD/demo-data"
source "$ROOT/scripts/build-jobs.sh"

# SLOT_SKIP_SETUP=1 skips the machine setup on a machine already set up.
[ -n "${SLOT_SKIP_SETUP:-}" ] || bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target slot-host slot-content-build slot-backend-dev

# The demo's package identifier keys the script codec; its device is listed as a test user so
# the log stays on after the version check (ordinary installs log nothing from there on).
"$BUILD/tools/slot-content-build" --content "$ROOT/content" --out "$DATA" \
  --package-id com.demo.slothost --app-version 12 --test-users demo-device

# The local back-end: accounts kept in the data folder, cloud functions from the content. A
# --fixed-step run (reproducible frame by frame) gets a seeded back-end on a standing clock.
BACKEND_REPEAT=()
for a in "$@"; do [ "$a" = "--fixed-step" ] && BACKEND_REPEAT=(--seed 1 --clock 1799000000); done
mkdir -p "$DATA/Persistent"
PORT_FILE="$(mktemp)"
rm -f "$PORT_FILE"
"$BUILD/tools/slot-backend-dev" --db "$DATA/Persistent/backend-dev.db" --cloud "$ROOT/content/cloud" \
  --title-id D3M0A --port 0 --port-file "$PORT_FILE" --quiet "${BACKEND_REPEAT[@]}" &
BACKEND_PID=$!
trap 'kill "$BACKEND_PID" 2>/dev/null; wait "$BACKEND_PID" 2>/dev/null; rm -f "$PORT_FILE"' EXIT
for _ in $(seq 1 200); do
  [ -s "$PORT_FILE" ] && break
  kill -0 "$BACKEND_PID" 2>/dev/null || { echo "run-demo: the local back-end did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$PORT_FILE" ] || { echo "run-demo: the local back-end did not report its port" >&2; exit 1; }
BACKEND_PORT="$(cat "$PORT_FILE")"

cat > "$DATA/settings.json" <<JSON
{
  "platform": "LinuxDesktop",
  "appVersion": "12",
  "packageId": "com.demo.slothost",
  "deviceId": "demo-device",
  "logFile": "$DATA/Persistent/demo.log",
  "backendTitleId": "D3M0A",
  "backendEndpoint": "http://127.0.0.1:$BACKEND_PORT",
  "adUnitIdAppOpenAds": "ca-app-pub-0000000000000000/0000000001",
  "adUnitIdBannerAds": "ca-app-pub-0000000000000000/0000000002",
  "adUnitIdInterstitialAds": "ca-app-pub-0000000000000000/0000000003",
  "adUnitIdRewardedAds": "ca-app-pub-0000000000000000/0000000004",
  "adUnitIdRewardedInterstitialAds": "ca-app-pub-0000000000000000/0000000005",
  "attributionAppId": "demo.slothost",
  "attributionDevKey": "DemoDevKey000000000000"
}
JSON
# The last frame is kept as a picture (slot-host names the file when it writes it).
SCREENSHOT="${SLOT_DEMO_SCREENSHOT:-$BUILD/demo-screenshot.png}"
# A short strip of the round beside it: every 120th frame (four seconds apart at 30 fps).
STRIP="${SLOT_DEMO_STRIP:-$BUILD/demo-strip}"
# With --watch the game keeps running (and restarting on each save) until stopped, unfilmed.
# A --capture of one's own replaces the strip.
RUN_FOR=(--until-idle --frames 3000)
FILM=(--capture "$STRIP" --every 120)
for a in "$@"; do
  [ "$a" = "--watch" ] && RUN_FOR=() && FILM=()
  [ "$a" = "--capture" ] && FILM=()
done
[ "${#FILM[@]}" -eq 0 ] || { rm -rf "$STRIP"; mkdir -p "$STRIP"; RUN_FOR+=("${FILM[@]}"); }
"$BUILD/app/slot-host" --data "$DATA" "${RUN_FOR[@]}" --size 540x960 --screenshot "$SCREENSHOT" "$@"
