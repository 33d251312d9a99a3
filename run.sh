#!/usr/bin/env bash
# Quick start: install what is needed, build, seed the device directory and start wendaro.
# Arguments go to wendaro's platform options (see: build/bin/wendaro --help); with
# "today" first, the Today screen (todayhost) starts instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/seed.sh
programs=(build/bin/wendaro build/bin/gallery)
if [ "${1:-}" = today ]; then
  shift
  programs=(build/bin/todayhost)
fi
for program in "${programs[@]}"; do
  if [ -x "$program" ]; then exec "$program" "$@"; fi
done
echo "run: nothing to start yet"
