#!/usr/bin/env bash
# Seeds a device directory with the installation data, as every program of the build
# does at start (one rule: installation files are replaced by newer installed ones; the
# files that runs write — settings, marks, caches — are added when missing and never
# overwritten).
# Usage: scripts/seed.sh [ROOT]   (default: the programs' default device root)
set -euo pipefail
cd "$(dirname "$0")/.."
program="${WENDARO_BUILD_DIR:-build}/bin/wendaro"
[ -x "$program" ] || { echo "seed: $program is not built yet (run scripts/setup.sh)" >&2; exit 1; }
root=${1:-${WENDARO_ROOT:-}}
if [ -n "$root" ]; then exec "$program" --seed --root "$root"; else exec "$program" --seed; fi
