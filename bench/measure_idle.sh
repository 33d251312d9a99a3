#!/usr/bin/env bash
# Whole-process idle cost of the clocks that tick once a second, side by side: under a
# fresh Xvfb server per run it starts each program, waits until its window is mapped, lets
# it settle, then measures over SECONDS the CPU time of the program and of its X server
# (on-CPU nanoseconds from schedstat over all threads, and utime+stime ticks), their
# resident memory (VmRSS at the end, VmHWM peak, PSS) and the time from launch to the
# mapped window and to the first frame. The programs:
#   - Xvfb alone, the server's own idle cost;
#   - xclock -analog -update 1, the plain X11 clock;
#   - sunclock -map -mapgeom 240x140, the X11 day/night map (it widens the map to its
#     smallest, 320 x 160);
#   - tick_clock, the Clocks page's frame alone in the real SDL window;
#   - wendaro on its Clocks page and on its Map page (WENDARO_START_PAGE), in the SDL window;
#   - todayhost, the Today screen with its item, when it is built.
# With ROUNDS > 1 every program is measured that many times, in turn, and each figure is
# the median of its rounds. The last lines compare the wendaro pages with their X11 peers.
# Usage: bench/measure_idle.sh [BUILD_DIR] [SECONDS] [ROUNDS]   (default build 60 1)
# Needs xvfb, x11-utils, x11-apps and sunclock (scripts/bench-setup.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-60}
rounds=${3:-1}
settle=3
tick=$(getconf CLK_TCK)
work=$(mktemp -d "${TMPDIR:-/tmp}/measure-idle.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  sleep 0.2
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xwininfo xclock sunclock; do
  command -v "$tool" >/dev/null || { echo "measure_idle: $tool is missing (scripts/bench-setup.sh installs it)" >&2; exit 1; }
done
for program in tick_clock wendaro; do
  [ -x "$build/bin/$program" ] || { echo "measure_idle: build $build/bin/$program first" >&2; exit 1; }
done
scripts/seed.sh "$work/root" >/dev/null
mkdir -m 700 "$work/run"   # wendaro's own runtime directory keeps each copy single
sleep 2                    # the installed pictures are old on a device: let the copies settle

now_ns() { date +%s%N; }
# utime+stime in clock ticks.
cpu_ticks() { local s; s=$(<"/proc/$1/stat"); s=${s##*) }; set -- $s; echo $((${12} + ${13})); }
# On-CPU nanoseconds of every thread of the process.
cpu_ns() { local sum=0 t a; for t in /proc/"$1"/task/*/schedstat; do read -r a _ <"$t" && sum=$((sum + a)); done; echo "$sum"; }
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
# Proportional set size: shared library pages count by the share of each process using them.
pss_kb() { awk '$1 == "Pss:" { print $2 }' "/proc/$1/smaps_rollup"; }

start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  pids+=("$server")
  for _ in $(seq 500); do [ -s "$work/display" ] && break; sleep 0.01; done
  [ -s "$work/display" ] || { echo "measure_idle: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$work/display")
}

# Waits until a window of that name is viewable; prints milliseconds since `launched`.
wait_mapped() {
  local name=$1 launched=$2
  for _ in $(seq 2000); do
    if xwininfo -name "$name" 2>/dev/null | grep -q IsViewable; then
      echo $((($(now_ns) - launched) / 1000000)); return
    fi
    sleep 0.002
  done
  echo "-"
}

# One run of one program: label, window name ("-": none), command. Appends a line of raw
# figures to $work/figures: label, program and X nanoseconds, program and X ticks, program
# RSS, peak and PSS and X RSS and peak in KiB, ms to mapped and to the first frame.
measure() {
  local label=$1 name=$2; shift 2
  start_server
  local program= mapped=- first=- launched
  launched=$(now_ns)
  if [ "$name" != "-" ]; then
    TICK_CLOCK_LAUNCH_NS=$launched WENDARO_LAUNCH_NS=$launched HOME=$work XDG_RUNTIME_DIR=$work/run \
      "$@" >"$work/out" 2>&1 &
    program=$!
    pids+=("$program")
    mapped=$(wait_mapped "$name" "$launched")
  fi
  sleep "$settle"
  local p0=0 pn0=0 s0 sn0
  if [ -n "$program" ]; then p0=$(cpu_ticks "$program"); pn0=$(cpu_ns "$program"); fi
  s0=$(cpu_ticks "$server"); sn0=$(cpu_ns "$server")
  sleep "$seconds"
  local p1=0 pn1=0 s1 sn1 prss=- phwm=- ppss=-
  if [ -n "$program" ]; then
    kill -0 "$program" 2>/dev/null || { echo "measure_idle: $label ended early" >&2; cat "$work/out" >&2; exit 1; }
    p1=$(cpu_ticks "$program"); pn1=$(cpu_ns "$program")
    prss=$(status_kb "$program" VmRSS); phwm=$(status_kb "$program" VmHWM); ppss=$(pss_kb "$program")
  fi
  s1=$(cpu_ticks "$server"); sn1=$(cpu_ns "$server")
  local srss shwm
  srss=$(status_kb "$server" VmRSS); shwm=$(status_kb "$server" VmHWM)
  if [ -n "$program" ]; then
    first=$(sed -n 's/.*first frame \([0-9.]*\) ms.*/\1/p' "$work/out" | head -n1)
    first=${first:--}
    kill -TERM "$program"; wait "$program" 2>/dev/null || true
  fi
  kill -TERM "$server"; wait "$server" 2>/dev/null || true
  pids=()
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$label" $((pn1 - pn0)) $((sn1 - sn0)) \
    $((p1 - p0)) $((s1 - s0)) "$prss" "$phwm" "$ppss" "$srss" "$shwm" "$mapped" "$first" >>"$work/figures"
}

for round in $(seq "$rounds"); do
  measure "Xvfb alone" -
  measure "xclock -analog" xclock xclock -analog -update 1
  measure "sunclock 240x140 map" "sunclock / map" sunclock -map -mapgeom 240x140
  measure "tick_clock (SDL)" "Tarvo Wendaro" "$build/bin/tick_clock" --root "$work/root"
  WENDARO_START_PAGE=0 measure "wendaro Clocks page" "Tarvo Wendaro" "$build/bin/wendaro" --root "$work/root"
  WENDARO_START_PAGE=2 measure "wendaro Map page" "Tarvo Wendaro" "$build/bin/wendaro" --root "$work/root"
  if [ -x "$build/bin/todayhost" ]; then
    # The Today screen with its item: a refresh query every 2 s, a redraw at each minute.
    measure "todayhost (SDL)" "Tarvo Wendaro Today" "$build/bin/todayhost" --root "$work/root"
  fi
done

echo "Idle cost over ${seconds} s after ${settle} s settling, median of ${rounds} round(s)"
echo "(CPU: % of one core; memory: MiB; ticks of 1/${tick} s; times from launch in ms)"
awk -F'\t' -v w="$seconds" '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return a[n == 0 ? 1 : int((n + 1) / 2)]
  }
  function pct(ns) { return sprintf("%.3f%%", ns / (w * 1e9) * 100) }
  function mib(kb) { return kb == "-" ? "-" : sprintf("%.1f", kb / 1024) }
  {
    if (!($1 in seen)) { seen[$1] = 1; order[++count] = $1 }
    for (f = 2; f <= 12; f++) v[$1, f] = v[$1, f] " " $f
    v[$1, 13] = v[$1, 13] " " ($2 + $3)
  }
  END {
    printf "%-22s %9s %9s %9s %11s  %6s %6s %6s  %6s %6s  %7s %7s\n", "program", "prog CPU", "X CPU", "total",
           "ticks p+X", "RSS", "peak", "PSS", "X RSS", "X peak", "mapped", "frame"
    for (i = 1; i <= count; i++) {
      l = order[i]
      total[l] = median(v[l, 13])
      printf "%-22s %9s %9s %9s %5s+%-5s  %6s %6s %6s  %6s %6s  %7s %7s\n", l, pct(median(v[l, 2])),
             pct(median(v[l, 3])), pct(total[l]), median(v[l, 4]), median(v[l, 5]), mib(median(v[l, 6])),
             mib(median(v[l, 7])), mib(median(v[l, 8])), mib(median(v[l, 9])), mib(median(v[l, 10])),
             median(v[l, 11]), median(v[l, 12])
    }
    if (total["xclock -analog"] > 0)
      printf "Clocks page (program + X) = %.2f x xclock -analog -update 1\n", total["wendaro Clocks page"] / total["xclock -analog"]
    if (total["sunclock 240x140 map"] > 0)
      printf "Map page (program + X) = %.2f x sunclock'"'"'s map\n", total["wendaro Map page"] / total["sunclock 240x140 map"]
  }' "$work/figures"
