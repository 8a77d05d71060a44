#!/usr/bin/env bash
# Sets up the machine, builds slot-host and the content build, builds the demo game's content
# into a data folder and boots it headless from the desktop content root (no network needed).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SLOT_BUILD_ROOT:-$ROOT/build}/release"
DATA="$BUILD/demo-data"
JOBS="${SLOT_JOBS:-$(nproc)}"

bash "$ROOT/scripts/setup.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target slot-host slot-content-build

# The demo's package identifier keys the script codec; its device is listed as a test user so
# the log stays on after the version check (ordinary installs log nothing from there on).
"$BUILD/tools/slot-content-build" --content "$ROOT/content" --out "$DATA" \
  --package-id com.demo.slothost --app-version 12 --test-users demo-device
cat > "$DATA/settings.json" <<JSON
{
  "platform": "LinuxDesktop",
  "appVersion": "12",
  "packageId": "com.demo.slothost",
  "deviceId": "demo-device",
  "adUnitIdAppOpenAds": "ca-app-pub-0000000000000000/0000000001",
  "adUnitIdBannerAds": "ca-app-pub-0000000000000000/0000000002",
  "adUnitIdInterstitialAds": "ca-app-pub-0000000000000000/0000000003",
  "adUnitIdRewardedAds": "ca-app-pub-0000000000000000/0000000004",
  "adUnitIdRewardedInterstitialAds": "ca-app-pub-0000000000000000/0000000005",
  "attributionAppId": "demo.slothost",
  "attributionDevKey": "DemoDevKey000000000000",
  "logFile": "$DATA/Persistent/demo.log"
}
JSON
exec "$BUILD/app/slot-host" --data "$DATA" --until-idle --frames 3000 "$@"
