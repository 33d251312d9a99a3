#!/usr/bin/env bash
# Screenshots of the Weather and Currencies pages, idle, updating and after an update, in
# the three screen shapes at 96 dpi and in portrait at 192 dpi, made by the whole program
# on the headless device against the tests' fixture server.
# Usage: online/shots.sh [OUT_DIR] (default /tmp/wendaro-online-shots); needs a built build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
out=$(realpath -m "${1:-/tmp/wendaro-online-shots}")
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# 60 ms a request: an update of the 34 cities takes about two seconds.
coproc SERVER { exec "$source/build/bin/online_fixture_server" --delay-ms 60; }
server_pid=$SERVER_PID
read -r port <&"${SERVER[0]}"
export WENDARO_WEATHER_PASSWORD=shots
mkdir -p "$out"

# point X Y: a control's centre from dialog units (x, y) of the page, on this screen.
point() { echo "$(( ($1 * 7 / 4) * scale )) $(( ($2 * 7 / 4 + 25) * scale ))"; }

for shape in portrait:240x320:96 landscape:320x240:96 square:240x240:96 portrait192:480x640:192; do
  IFS=: read -r name size dpi <<<"$shape"
  scale=$((dpi / 96))
  height=$(( ${size#*x} ))
  root="$work/$name"
  scripts/seed.sh "$root" >/dev/null
  printf '[Services]\nWeatherServiceHost=127.0.0.1:%s\nWeatherClientName=tarvo\nRateServiceHost=127.0.0.1:%s\n' \
    "$port" "$port" >"$root/Program Files/Tarvo/Wendaro/services.ini"
  case $name in
    landscape) update=$(point 147 83); more=$(point 147 13); rates=$(point 158 15) ;;
    square) update=$(point 106 88); more=$(point 106 8); rates=$(point 112 10) ;;
    *) update=$(point 110 117); more=$(point 110 19); rates=$(point 108 14) ;;
  esac
  services="tap $((20 * scale)) $((height - 13 * scale))"
  cat >"$work/$name.script" <<SCRIPT
wait 500
$services
key Down
key Down
key Return
wait 300
shot weather-$name-idle.png
tap $update
sleep 900
shot weather-$name-updating.png
sleep 3000
shot weather-$name-success.png
key Return
wait 300
shot weather-$name-after.png
tap $more
wait 300
shot forecast-$name.png
key Return
wait 300
$services
key Down
key Down
key Down
key Down
key Down
key Down
key Return
wait 300
shot currencies-$name-idle.png
tap $rates
wait 300
shot currencies-$name-confirm.png
key Return
sleep 1500
shot currencies-$name-success.png
key Return
wait 300
shot currencies-$name-after.png
quit
SCRIPT
  (cd "$out" && "$source/build/bin/wendaro" --headless --root "$root" --screen "$size" --dpi "$dpi" \
    --clock 2007-04-05T14:05:09Z --script "$work/$name.script")
done
echo "shots: $out"
