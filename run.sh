#!/usr/bin/env bash
# Quick start: install what is needed, build, seed the device directory and start wendaro.
# Arguments go to wendaro's platform options (see: build/bin/wendaro --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/seed.sh
for program in build/bin/wendaro build/bin/gallery; do
  if [ -x "$program" ]; then exec "$program" "$@"; fi
done
echo "run: nothing to start yet"
