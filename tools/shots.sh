#!/usr/bin/env bash
# Screenshots of the five reference pages (tools/shots.script: Conversion, Clothing size,
# Area codes, Tips and Packing list) in the three screen shapes at 96 and 192 dpi, made by
# the whole program on the headless device, one folder a screen.
# Usage: tools/shots.sh [OUT_DIR] (default /tmp/wendaro-tools-shots); needs build/bin/wendaro.
set -euo pipefail
here=$(dirname "$0")
exec "$here/../scripts/shots.sh" "$here/shots.script" "${1:-/tmp/wendaro-tools-shots}"
