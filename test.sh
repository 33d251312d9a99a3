#!/usr/bin/env bash
# Quick start: install what is needed, build, and run every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
ctest --test-dir "${WENDARO_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" "$@"
