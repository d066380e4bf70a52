#!/bin/sh
# Installs the Debian packages the build, the tests and the program need.
# Only missing packages are installed; runs apt directly as root, else through sudo.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libcairo2-dev libpango1.0-dev fonts-dejavu-core xvfb xauth
  libpng-dev libjpeg-dev zlib1g-dev libssl-dev
  libpugixml-dev nlohmann-json3-dev libpcre2-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev
  clang libclang-rt-14-dev
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "error: missing packages and neither root nor sudo available:$missing" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
