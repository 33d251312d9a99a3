#!/usr/bin/env bash
# Quick start: install what is needed, build what running needs and start wendaro, which
# seeds its device directory from the installation data at start.
# Arguments go to wendaro's platform options (see: build/bin/wendaro --help); with
# "today" first, the Today screen (todayhost) starts instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh programs
bin=${WENDARO_BUILD_DIR:-build}/bin
program=wendaro
if [ "${1:-}" = today ]; then
  shift
  program=todayhost
fi
# wendaro-feeds, the local bridge to public weather and rate sources that a new device's
# services.ini points at, runs while the program does, unless something already answers
# on its port (an installed bridge, or another run).
if ! (exec 3<>/dev/tcp/127.0.0.1/47800) 2>/dev/null && "$bin/wendaro-feeds" --init-password; then
  "$bin/wendaro-feeds" >/dev/null &
  feeds=$!
  trap 'kill "$feeds" 2>/dev/null; wait "$feeds" 2>/dev/null || true' EXIT
fi
"$bin/$program" "$@"
