#!/usr/bin/env bash
# Screenshots of the Clocks page, the Map page and the About box in the three screen shapes
# at 96 and 192 dpi, made by the whole program on the headless device at a June instant.
# Usage: shell/shots.sh [OUT_DIR] (default /tmp/wendaro-shots); needs build/bin/wendaro.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
out=$(realpath -m "${1:-/tmp/wendaro-shots}")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
scripts/seed.sh "$root" > /dev/null
mkdir -p "$out"
for shape in 240x320 320x240 240x240; do
  for dpi in 96 192; do
    k=$((dpi / 96))
    width=$((${shape%x*} * k))
    height=$((${shape#*x} * k))
    # Services, then its third item (Day/Night Map); then Help and the letter of "&About...".
    cat > "$root/shots.script" <<SCRIPT
wait 1500
shot clocks-$shape-$dpi.png
tap $((20 * k)) $((height - 13 * k))
wait 50
key Down
key Down
key Down
key Return
wait 1200
shot map-$shape-$dpi.png
tap $((70 * k)) $((height - 13 * k))
wait 50
type a
wait 300
shot about-$shape-$dpi.png
quit
SCRIPT
    (cd "$out" && "$source/build/bin/wendaro" --headless --root "$root" --screen "${width}x$height" --dpi "$dpi" \
      --clock 2006-06-21T11:59:58Z --script "$root/shots.script")
  done
done
echo "shots: $out"
