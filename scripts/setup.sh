#!/usr/bin/env bash
# Installs every Debian package the build, the demo and the tests need. Safe to run twice.
set -euo pipefail
PKGS=(build-essential cmake pkg-config git curl ca-certificates
  liblua5.4-dev rapidjson-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libssl-dev openssl libzip-dev zipcmp zipmerge ziptool libsqlite3-dev libglm-dev
  libfreetype-dev fonts-dejavu-core libpng-dev libstb-dev libegl-dev libgles-dev libegl-mesa0
  libgl1-mesa-dri libprotobuf-dev protobuf-compiler libgtest-dev libgmock-dev libbenchmark-dev
  libconcurrentqueue-dev libhowardhinnant-date-dev tzdata ccache python3)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
else
  echo "setup: all packages present"
fi
