#!/usr/bin/env bash
# Seeds the device directory with the installation data: the program directory
# "\Program Files\Tarvo\Wendaro" under the device root. Installation files are
# refreshed; files that the user's runs write (settings, marks, caches) are never
# overwritten once they exist.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-${WENDARO_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/tarvo-wendaro}}
program="$root/Program Files/Tarvo/Wendaro"
mkdir -p "$program"
user_files=" plugin.ini config.ini updatime_wth.ini weather.ttr moneyrate.ttr services.ini "
for f in data/install/*; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  if [[ "$user_files" == *" $name "* ]]; then
    [ -e "$program/$name" ] || cp "$f" "$program/$name"
  else
    cp "$f" "$program/$name"
  fi
done
echo "seed: device root $root"
