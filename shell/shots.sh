#!/usr/bin/env bash
# Screenshots of the shell (shell/shots.script: the Clocks page, the Services menu, the Map
# page and the About box) in the three screen shapes at 96 and 192 dpi at a June instant,
# made by the whole program on the headless device, one folder a screen.
# Usage: shell/shots.sh [OUT_DIR] (default /tmp/wendaro-shots); needs build/bin/wendaro.
set -euo pipefail
here=$(dirname "$0")
exec "$here/../scripts/shots.sh" "$here/shots.script" "${1:-/tmp/wendaro-shots}" 2006-06-21T11:59:58Z
