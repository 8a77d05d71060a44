#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the tests need. Safe to run twice; a
# second run only checks. The package manager's output goes to a log, shown only on failure.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PKGS=(build-essential cmake pkg-config git curl ca-certificates
  liblua5.4-dev rapidjson-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libssl-dev openssl libzip-dev zipcmp zipmerge ziptool libsqlite3-dev libglm-dev
  libfreetype-dev libharfbuzz-dev fonts-dejavu-core fonts-droid-fallback libpng-dev libstb-dev libegl-dev libgles-dev libegl-mesa0
  libgl1-mesa-dri libprotobuf-dev protobuf-compiler libgtest-dev libgmock-dev libbenchmark-dev
  libconcurrentqueue-dev libhowardhinnant-date-dev glslang-tools tzdata ccache python3 clang-14 libclang-rt-14-dev
  lua-check nghttp2-server nginx-light libzstd-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PKGS[@]} packages present"
  exit 0
fi

LOG_DIR="${SLOT_BUILD_ROOT:-$ROOT/build}"
mkdir -p "$LOG_DIR" 2>/dev/null || LOG_DIR="${TMPDIR:-/tmp}"
LOG="$LOG_DIR/setup.log"
: >"$LOG"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"

# Runs one step with its output in the log; on failure shows the log's tail and where it is.
run_step() {
  local what="$1"; shift
  echo "setup: $what"
  echo "### $what: $*" >>"$LOG"
  if ! "$@" >>"$LOG" 2>&1 </dev/null; then
    echo "setup: failed: $what; last lines of $LOG:" >&2
    tail -n 25 "$LOG" >&2
    echo "setup: full log: $LOG" >&2
    exit 1
  fi
}

run_step "updating the package lists" $SUDO apt-get update -q
run_step "installing ${#missing[@]} packages (${missing[*]})" \
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
echo "setup: done (log: $LOG)"
