#!/usr/bin/env bash
# A second start in the real window system: it must hand over to the running copy and
# end with code 0 without making a single window of its own (no X window is created
# or mapped while it runs), and the running copy must still hold the keyboard focus.
# Usage: second_start.sh WENDARO SOURCE_DIR
set -euo pipefail
program=$1
source_dir=$2

if [ -z "${SMOKE_INSIDE_X:-}" ]; then
  exec env SMOKE_INSIDE_X=1 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
export LSAN_OPTIONS="suppressions=$source_dir/tests/smoke/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work=$(mktemp -d "${TMPDIR:-/tmp}/wendaro-second.XXXXXX")
pid=
watch=
cleanup() {
  for p in $pid $watch; do
    kill -KILL "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "second start: $*" >&2
  for f in "$work"/*.log; do echo "---- $f" >&2; cat "$f" >&2; done
  exit 1
}

"$source_dir/scripts/seed.sh" "$work/root" >/dev/null
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$program" --root "$work/root" >"$work/first.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -qF '"Tarvo Wendaro"' && break
  sleep 0.1
done
xwininfo -root -tree | grep -qF '"Tarvo Wendaro"' || fail "the first copy shows no window"
window=$(xdotool search --name '^Tarvo Wendaro$' | head -n 1)
xdotool windowfocus --sync "$window"
focus=$(xdotool getwindowfocus)

# Every window made, mapped or destroyed on the screen while the second start runs.
xev -root -event substructure >"$work/events.log" 2>&1 &
watch=$!
sleep 0.5
code=0
timeout 20 "$program" --root "$work/root" >"$work/second.log" 2>&1 || code=$?
sleep 0.5
kill "$watch" 2>/dev/null || true
wait "$watch" 2>/dev/null || true
watch=

[ "$code" -eq 0 ] || fail "the second start ended with code $code, want 0"
kill -0 "$pid" 2>/dev/null || fail "the first copy ended"
if grep -qE '^(CreateNotify|MapNotify)' "$work/events.log"; then
  fail "the second start made a window of its own"
fi
[ "$(xdotool getwindowfocus)" = "$focus" ] || fail "the keyboard focus left the running copy"
echo "second start: handed over without a window of its own; the focus stayed"
