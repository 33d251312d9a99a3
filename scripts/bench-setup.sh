#!/usr/bin/env bash
# Installs the Debian packages that the measurements in bench/ need beyond the build's own
# (scripts/setup.sh): valgrind for instruction counts, and the X server, its tools and the
# two X11 clocks that bench/measure_idle.sh compares with. Installs only what is missing.
set -euo pipefail
packages=(valgrind xvfb x11-utils x11-apps sunclock)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  echo "bench-setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
