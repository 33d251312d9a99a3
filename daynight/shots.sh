#!/usr/bin/env bash
# Screenshots of the Map page (daynight/shots.script) in the three screen shapes at 96 and
# 192 dpi at a June and a December instant, made by the whole program on the headless
# device, one folder an instant and in it one a screen.
# Usage: daynight/shots.sh [OUT_DIR] (default /tmp/wendaro-map-shots); needs build/bin/wendaro.
set -euo pipefail
here=$(dirname "$0")
out=${1:-/tmp/wendaro-map-shots}
# Each instant starts two seconds early: the script's waits bring the frame to it.
"$here/../scripts/shots.sh" "$here/shots.script" "$out/june" 2007-06-21T11:59:58Z
"$here/../scripts/shots.sh" "$here/shots.script" "$out/december" 2007-12-20T23:59:58Z
