#!/usr/bin/env bash
# Screenshots of the Conversion, Clothing size and Area codes pages (tools/shots.script) in
# the three screen shapes at 96 and 192 dpi, made by the whole program on the headless
# device, one folder a screen.
# Usage: tools/shots.sh [OUT_DIR] (default /tmp/wendaro-tools-shots); needs build/bin/wendaro.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
out=$(realpath -m "${1:-/tmp/wendaro-tools-shots}")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
scripts/seed.sh "$root" > /dev/null
for screen in 240x320 320x240 240x240; do
  for dpi in 96 192; do
    scale=$((dpi / 96))
    width=$((${screen%x*} * scale))
    height=$((${screen#*x} * scale))
    dir="$out/${width}x${height}-${dpi}dpi"
    mkdir -p "$dir"
    # The script's taps are on the Services button of a 240x320 screen at 96 dpi.
    sed "s/^tap 20 307$/tap $((20 * scale)) $((height - 13 * scale))/" tools/shots.script > "$root/shots.script"
    (cd "$dir" && "$source/build/bin/wendaro" --headless --root "$root" --screen "${width}x${height}" \
      --dpi "$dpi" --script "$root/shots.script")
  done
done
echo "shots: $out"
