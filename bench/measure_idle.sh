#!/usr/bin/env bash
# Whole-process idle cost of a once-a-second clock: under a fresh Xvfb server per run it
# starts the plain X11 clock (xclock -update 1) and our tick_clock (the Clocks page's frame
# repainted each second in the real SDL window), waits until the window is mapped, lets it
# settle, then measures over SECONDS the CPU time of the program and of its X server
# (utime+stime from /proc/PID/stat, and on-CPU nanoseconds from schedstat over all
# threads), their resident memory (VmRSS at the end, VmHWM peak) and the time from launch
# to the mapped window. A run of Xvfb alone shows the server's own idle cost; wendaro
# itself and the Today screen, when they are built, are measured the same way.
# Usage: bench/measure_idle.sh [BUILD_DIR] [SECONDS]    (needs xvfb, x11-utils, x11-apps)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-60}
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

for tool in Xvfb xwininfo xclock; do
  command -v "$tool" >/dev/null || { echo "measure_idle: $tool is missing (apt-get install xvfb x11-utils x11-apps)" >&2; exit 1; }
done
[ -x "$build/bin/tick_clock" ] || { echo "measure_idle: build $build/bin/tick_clock first" >&2; exit 1; }
scripts/seed.sh "$work/root" >/dev/null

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
  echo "never"
}

rows=()
measure() {
  local label=$1 name=$2; shift 2
  start_server
  local program=
  local launched
  launched=$(now_ns)
  if [ "$name" != "-" ]; then
    TICK_CLOCK_LAUNCH_NS=$launched "$@" >"$work/out" 2>&1 &
    program=$!
    pids+=("$program")
    local mapped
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
  local first=-
  if [ -n "$program" ]; then
    first="${mapped} ms"
    if grep -q "first frame" "$work/out"; then first="$first / $(sed -n 's/first frame \([0-9.]*\) ms.*/\1/p' "$work/out") ms"; fi
    kill -TERM "$program"; wait "$program" 2>/dev/null || true
  fi
  kill -TERM "$server"; wait "$server" 2>/dev/null || true
  pids=()
  # Percent of one core over the window, from schedstat's nanoseconds (ticks in brackets).
  local total=$(( (pn1 - pn0) + (sn1 - sn0) ))
  rows+=("$(awk -v l="$label" -v pn=$((pn1 - pn0)) -v sn=$((sn1 - sn0)) -v tn=$total \
              -v pt=$((p1 - p0)) -v st=$((s1 - s0)) -v hz="$tick" -v w="$seconds" \
              -v prss="$prss" -v phwm="$phwm" -v ppss="$ppss" -v srss="$srss" -v shwm="$shwm" -v first="$first" '
    function pct(ns) { return sprintf("%.3f%%", ns / (w * 1e9) * 100) }
    function mib(kb) { return kb == "-" ? "-" : sprintf("%.1f", kb / 1024) }
    BEGIN { printf "%-22s %9s %9s %9s  %6s %6s %6s  %6s %6s  %s\n", l, pct(pn), pct(sn), pct(tn),
                   mib(prss), mib(phwm), mib(ppss), mib(srss), mib(shwm), first
            printf "%-22s %9s %9s %9s\n", "  (utime+stime ticks)", pt, st, pt + st }')")
}

measure "Xvfb alone" -
measure "xclock -update 1" xclock xclock -update 1
measure "tick_clock (SDL)" "Tarvo Wendaro" "$build/bin/tick_clock" --root "$work/root"
if [ -x "$build/bin/wendaro" ]; then
  # The program itself on its first page; its own runtime directory keeps it single here.
  mkdir -m 700 "$work/run"
  XDG_RUNTIME_DIR=$work/run measure "wendaro (SDL)" "Tarvo Wendaro" "$build/bin/wendaro" --root "$work/root"
fi
if [ -x "$build/bin/todayhost" ]; then
  # The Today screen with its item: a refresh query every 2 s, a redraw at each minute.
  mkdir -p -m 700 "$work/run"
  XDG_RUNTIME_DIR=$work/run measure "todayhost (SDL)" "Tarvo Wendaro Today" "$build/bin/todayhost" --root "$work/root"
fi

echo "Idle cost over ${seconds} s after ${settle} s settling (CPU: % of one core; memory: MiB; tick = 1/${tick} s)"
printf "%-22s %9s %9s %9s  %6s %6s %6s  %6s %6s  %s\n" "program" "prog CPU" "X CPU" "total" "RSS" "peak" "PSS" "X RSS" "X peak" "mapped / first frame"
for r in "${rows[@]}"; do echo "$r"; done
