#!/usr/bin/env bash
# Runs a ready-made script of screenshots with the whole program on the headless device in
# the three screen shapes at 96 and 192 dpi, each run on a freshly seeded device root, its
# pictures in a folder a screen (OUT_DIR/240x320-96dpi/, OUT_DIR/480x640-192dpi/ ...).
# The script is written for the 240x320 screen at 96 dpi: a tap on the menu bar (the
# bottom 26 pixels) moves with the foot of each screen, and every tap doubles at 192 dpi.
# Usage: scripts/shots.sh SCRIPT OUT_DIR [CLOCK]   (CLOCK: the device clock's UTC start)
set -euo pipefail
script=$(realpath "$1")
out=$(realpath -m "$2")
cd "$(dirname "$0")/.."
program="$PWD/${WENDARO_BUILD_DIR:-build}/bin/wendaro"
[ -x "$program" ] || { echo "shots: $program is not built yet (run scripts/setup.sh)" >&2; exit 1; }
clock=()
if [ -n "${3:-}" ]; then clock=(--clock "$3"); fi
work=$(mktemp -d "${TMPDIR:-/tmp}/wendaro-shots.XXXXXX")
trap 'rm -rf "$work"' EXIT

for screen in 240x320 320x240 240x240; do
  for dpi in 96 192; do
    scale=$((dpi / 96))
    width=$((${screen%x*} * scale))
    height=$((${screen#*x} * scale))
    dir="$out/${width}x${height}-${dpi}dpi"
    mkdir -p "$dir"
    rm -rf "$work/root"
    scripts/seed.sh "$work/root" > /dev/null
    awk -v k="$scale" -v h="$height" '
      $1 == "tap" { print "tap", $2 * k, ($3 >= 294 ? h - (320 - $3) * k : $3 * k); next }
      { print }' "$script" > "$work/shots.script"
    (cd "$dir" && "$program" --headless --root "$work/root" --screen "${width}x${height}" --dpi "$dpi" \
      "${clock[@]}" --script "$work/shots.script")
  done
done
echo "shots: $out"
