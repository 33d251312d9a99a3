#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tarvo Wendaro need,
# then configures and builds the targets given (everything when none is).
# Safe to run again: it installs only what is missing.
# Usable as root or, for a normal user, through sudo.
# Usage: scripts/setup.sh [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev                      # libFuzzer targets
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libpng-dev   # libX11: the window waits on its connection
  fonts-dejavu-core fonts-liberation2 fonts-liberation  # the last has the narrow face the dialogs use
  libcurl4-openssl-dev libpugixml-dev ca-certificates curl   # the services over HTTP(S); curl for bench/
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  nlohmann-json3-dev                            # the feeds bridge; tests read the dump step's JSON
  xvfb xauth x11-utils x11-apps                 # window smoke tests: xwininfo, xwd (and xclock for bench/)
  xdotool                                       # the end-to-end test's pointer and keys through the X server
  xdg-utils                                     # xdg-open, the desktop's opener for the manual
  desktop-file-utils file                       # checking the menu entries; the Debian package's dependencies
  tzdata python3 python3-pil
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The catalogue test compares every city's clock with this machine's tz database, which must be
# no older than the one timezone.ini was made from: an older tzdata is upgraded.
catalogue_tz=$(grep -o '^# [0-9]\{4\}[a-z]\+ for the rules' data/install/timezone.ini | cut -d' ' -f2)
host_tz=$(sed -n '1s/^# version //p' /usr/share/zoneinfo/tzdata.zi 2>/dev/null || true)
oldest_tz=$(printf '%s\n' "$host_tz" "$catalogue_tz" | LC_ALL=C sort | head -n 1)
if [ -n "$catalogue_tz" ] && [ "$oldest_tz" != "$catalogue_tz" ] && [[ " ${missing[*]} " != *" tzdata "* ]]; then
  missing+=(tzdata)
fi
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=${WENDARO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja ${WENDARO_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" ${1:+--target "$@"}
