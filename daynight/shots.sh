#!/usr/bin/env bash
# Screenshots of the Map page in the three screen shapes at a June and a December
# instant, made by the whole program on the headless device.
# Usage: daynight/shots.sh [OUT_DIR] (default /tmp/wendaro-map-shots); needs build/bin/wendaro.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
out=$(realpath -m "${1:-/tmp/wendaro-map-shots}")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
scripts/seed.sh "$root" > /dev/null
# Each instant starts two seconds early: the scripts' waits bring the frame to it.
for instant in june:2007-06-21T11:59:58Z december:2007-12-20T23:59:58Z; do
  name=${instant%%:*}
  clock=${instant#*:}
  mkdir -p "$out/$name"
  for shape in portrait:240x320 landscape:320x240 square:240x240; do
    (cd "$out/$name" && "$source/build/bin/wendaro" --headless --root "$root" --screen "${shape#*:}" \
      --clock "$clock" --script "$source/daynight/shots_${shape%%:*}.script")
  done
done
echo "shots: $out/june and $out/december"
