#!/usr/bin/env bash
# Screenshots of the Tips and Packing list pages in the three screen shapes and, on the
# portrait screen, at 192 dpi, made by the whole program on the headless device.
# Usage: tools/tips_packing_shots.sh [OUT_DIR] (default /tmp/wendaro-tips-packing-shots);
# needs build/bin/wendaro.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
out=$(realpath -m "${1:-/tmp/wendaro-tips-packing-shots}")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$out"
run() {  # screen dpi script
  rm -rf "$root"/*
  scripts/seed.sh "$root" > /dev/null
  (cd "$out" && "$source/build/bin/wendaro" --headless --root "$root" --screen "$1" --dpi "$2" --script "$3")
}
run 240x320 96 "$source"/tools/tips_packing_shots_portrait.script
run 320x240 96 "$source"/tools/tips_packing_shots_landscape.script
run 240x240 96 "$source"/tools/tips_packing_shots_square.script
# At 192 dpi everything doubles: the portrait script with its taps at twice the pixels,
# its pictures named for the resolution.
doubled="$root.192.script"
trap 'rm -rf "$root" "$doubled"' EXIT
awk '$1 == "tap" { print "tap", $2 * 2, $3 * 2; next }
     $1 == "shot" { sub(/\.png$/, "_192dpi.png", $2); print "shot", $2; next }
     { print }' tools/tips_packing_shots_portrait.script > "$doubled"
run 480x640 192 "$doubled"
echo "shots: $out"
