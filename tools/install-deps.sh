#!/bin/sh
# Installs the Debian packages the build, the tests and the program need.
# Only missing packages are installed; runs apt directly as root, else through sudo.
# A package this release does not know is named and skipped, never the whole install.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-dejavu-core xvfb xauth
  libpng-dev libjpeg-dev zlib1g-dev libssl-dev
  libpugixml-dev nlohmann-json3-dev libpcre2-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev
  pngcheck xdotool
"
# The fuzzer's toolchain: clang and its runtime, whose package name follows the
# release's clang version; each group is met by any one of its names. Without them
# the fuzz test is skipped.
OPTIONAL="clang libclang-rt-14-dev|libclang-rt-dev"

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
known() {
  apt-cache show "$1" >/dev/null 2>&1
}

missing=""
for p in $PACKAGES; do
  installed "$p" || missing="$missing $p"
done
optional=""
for group in $OPTIONAL; do
  met=""
  for p in $(echo "$group" | tr '|' ' '); do
    installed "$p" && met=1
  done
  [ -n "$met" ] || optional="$optional $group"
done

[ -z "$missing$optional" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "error: missing packages and neither root nor sudo available:$missing$optional" >&2
  [ -z "$missing" ] && exit 0
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq

wanted=""
for p in $missing; do
  if known "$p"; then
    wanted="$wanted $p"
  else
    echo "install-deps: no package $p in this release, skipped" >&2
  fi
done
for group in $optional; do
  found=""
  for p in $(echo "$group" | tr '|' ' '); do
    if [ -z "$found" ] && known "$p"; then found="$p"; fi
  done
  if [ -n "$found" ]; then
    wanted="$wanted $found"
  else
    echo "install-deps: none of $group in this release, skipped" >&2
  fi
done
[ -z "$wanted" ] && exit 0
echo "Installing:$wanted"
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $wanted
