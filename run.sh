#!/usr/bin/env bash
# Quick start: install what is needed, build what running needs and start wendaro, which
# seeds its device directory from the installation data at start.
# Arguments go to wendaro's platform options (see: build/bin/wendaro --help); with
# "today" first, the Today screen (todayhost) starts instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh programs
program=wendaro
if [ "${1:-}" = today ]; then
  shift
  program=todayhost
fi
exec "${WENDARO_BUILD_DIR:-build}/bin/$program" "$@"
