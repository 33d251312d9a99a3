#!/usr/bin/env bash
# Instructions per frame of the Clocks and the Map page, and from launch to the first
# frame, counted by callgrind (repeatable on a busy machine, unlike clock time). wendaro
# runs headless on a fixed device clock from 12:00:00 UTC; a page's frame is the
# difference between a run of SHORT and one of LONG seconds, divided by their difference,
# so start-up and exit cancel out and a frame is everything one second costs: the tick,
# the texts, the paint and the present. By 12 seconds every digit has been drawn once,
# so the frames counted are those of a clock that has been running. Start-up is counted
# until the back end is first asked to present the screen; with Xvfb installed, also for
# the real SDL window on a portrait screen at 96 dpi, under an X server of its own.
# Usage: bench/frame_instructions.sh [BUILD_DIR] [SHORT LONG]   (default build, 12 32; needs valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
short=${2:-12}
long=${3:-32}
command -v valgrind >/dev/null || { echo "frame_instructions: valgrind is missing (apt-get install valgrind)" >&2; exit 1; }
[ -x "$build/bin/wendaro" ] || { echo "frame_instructions: build $build/bin/wendaro first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/frame-instructions.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
scripts/seed.sh "$work/root" >/dev/null
sleep 3    # installed pictures are old: let the fresh copies settle as files long in place do
mkdir -m 700 "$work/run"   # a runtime directory of its own keeps this copy single

# Runs wendaro under callgrind: screen, dpi, start page, script text, extra callgrind options.
# Prints the instructions of the whole run (or, with a dump option, of its first part).
count() {
  local screen=$1 dpi=$2 page=$3 steps=$4; shift 4
  printf '%b' "$steps" >"$work/script"
  rm -f "$work"/cg.out*
  XDG_RUNTIME_DIR=$work/run WENDARO_START_PAGE=$page \
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" \
    "$build/bin/wendaro" --headless --root "$work/root" --screen "$screen" --dpi "$dpi" \
    --clock 2007-06-21T12:00:00Z --script "$work/script" >/dev/null 2>"$work/log"
  local file="$work/cg.out"
  [ -e "$file.1" ] && file="$file.1"
  awk '$1 == "summary:" || $1 == "totals:" { print $2; exit }' "$file"
}

per_frame() {
  local screen=$1 dpi=$2 page=$3 a b
  a=$(count "$screen" "$dpi" "$page" "wait $((short * 1000))\nquit\n")
  b=$(count "$screen" "$dpi" "$page" "wait $((long * 1000))\nquit\n")
  awk -v a="$a" -v b="$b" -v n=$((long - short)) 'BEGIN { printf "%.3f M", (b - a) / n / 1e6 }'
}

first_frame() {
  local screen=$1 dpi=$2 page=$3 n
  n=$(count "$screen" "$dpi" "$page" "quit\n" --dump-before='*Headless::Present*')
  awk -v n="$n" 'BEGIN { printf "%.1f M", n / 1e6 }'
}

printf "%-9s %-4s %14s %14s %16s\n" screen dpi "Clocks frame" "Map frame" "to first frame"
for dpi in 96 192; do
  for shape in 240x320 320x240 240x240; do
    if [ "$dpi" = 192 ]; then
      w=${shape%x*}; h=${shape#*x}; screen=$((w * 2))x$((h * 2))
    else
      screen=$shape
    fi
    printf "%-9s %-4s %14s %14s %16s\n" "$screen" "$dpi" "$(per_frame "$screen" "$dpi" 0)" \
      "$(per_frame "$screen" "$dpi" 2)" "$(first_frame "$screen" "$dpi" 0)"
  done
done

# The same count in the SDL window: an X server of its own, wendaro under callgrind until
# its first frame has gone to the window.
sdl_first_frame() {
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" 2>/dev/null &
  pids+=($!)
  local server=$!
  for _ in $(seq 500); do [ -s "$work/display" ] && break; sleep 0.01; done
  rm -f "$work"/sdl.out*
  DISPLAY=:$(head -n1 "$work/display") XDG_RUNTIME_DIR=$work/run \
    valgrind --tool=callgrind --callgrind-out-file="$work/sdl.out" --dump-before='*Sdl::Present*' \
    "$build/bin/wendaro" --root "$work/root" --clock 2007-06-21T12:00:00Z >/dev/null 2>&1 &
  local program=$!
  pids+=("$program")
  for _ in $(seq 1200); do grep -qs '^totals:' "$work/sdl.out.1" && break; sleep 0.1; done
  kill -TERM "$program" 2>/dev/null; wait "$program" 2>/dev/null || true
  kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null || true
  awk '$1 == "summary:" || $1 == "totals:" { printf "%.1f M", $2 / 1e6; exit }' "$work/sdl.out.1" 2>/dev/null
}

if command -v Xvfb >/dev/null; then
  echo "SDL window under Xvfb, 240x320 at 96 dpi: $(sdl_first_frame) to the first frame"
fi
