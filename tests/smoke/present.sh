#!/usr/bin/env bash
# The real window shows exactly the device screen: a program repainting a clock once a
# second runs under a virtual X server for a few ticks (each present sends only what
# changed), then a dump of its window must equal, pixel for pixel and zoomed, the
# headless back end's screen of the same program at one of the ticks around that moment.
# Usage: present.sh TICK_CLOCK SOURCE_DIR
set -euo pipefail
program=$1
source_dir=$2

source "$source_dir/tests/smoke/x_session.sh"
x_session present "$source_dir" "$0" "$@"
start=2007-04-05T14:05:09Z

# The screens after 1 to 9 ticks, headless.
{
  for second in 1 2 3 4 5 6 7 8 9; do echo "wait 1000"; echo "shot $work/tick$second.png"; done
  echo quit
} >"$work/ticks.script"
"$program" --root "$work/root" --clock "$start" --script "$work/ticks.script" >"$work/headless.log" 2>&1

"$program" --root "$work/root" --clock "$start" >"$work/window.log" 2>&1 &
pid=$!
sleep 4.5
kill -0 "$pid" 2>/dev/null || { cat "$work/window.log" >&2; echo "present: the program ended early" >&2; exit 1; }
xwd -name "Tarvo Wendaro" -silent >"$work/window.xwd"
kill -TERM "$pid"
wait "$pid" || { echo "present: exit code $? after SIGTERM" >&2; exit 1; }
pid=

if ! match=$(/usr/bin/python3 "$source_dir/tests/smoke/xwd_matches.py" "$work/window.xwd" 2 "$work"/tick*.png); then
  echo "present: the window shows none of the headless screens of ticks 1-9" >&2
  exit 1
fi
echo "present: the window equals the headless screen $(basename "$match")"
