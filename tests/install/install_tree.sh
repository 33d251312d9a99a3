#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a person, and
# checks the installed tree (check_installed.sh).
# Usage: install_tree.sh BUILD_DIR SOURCE_DIR BUILD_PROGRAM
set -euo pipefail
build=$1
source_dir=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/wendaro-prefix.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
"$source_dir/tests/install/check_installed.sh" "$prefix" "$source_dir" "$3"
