#!/usr/bin/env bash
# Smoke test of a program's real window: under a virtual X server it must open a window
# with the program's title and with its file name as the window class (by which the
# desktop finds its menu entry), stay alive, and quit with code 0 soon after SIGTERM.
# Usage: smoke.sh PROGRAM SOURCE_DIR TITLE
set -euo pipefail
program=$1
source_dir=$2
title=$3
class=$(basename "$program")

source "$source_dir/tests/smoke/x_session.sh"
x_session smoke "$source_dir" "$0" "$@"
root=$work/root
log=$work/log
fail() {
  echo "smoke: $(basename "$program"): $*" >&2
  echo "---- program output" >&2
  cat "$log" >&2 || true
  exit 1
}

"$program" --root "$root" >"$log" 2>&1 &
pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || { wait "$pid" && code=0 || code=$?; pid=; fail "ended early with code $code"; }

tree=$(xwininfo -root -tree)
# xwininfo writes a window as 0x… "TITLE": ("NAME" "CLASS") …
grep -qF "\"$title\": (\"$class\" \"$class\")" <<<"$tree" ||
  { echo "$tree" >&2; fail "no window titled \"$title\" of class $class on $DISPLAY"; }

kill -TERM "$pid"
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then fail "still running 5 s after SIGTERM"; fi
code=0
wait "$pid" || code=$?
pid=
[ "$code" -eq 0 ] || fail "exit code $code after SIGTERM, want 0"
echo "smoke: $(basename "$program"): window shown, quit with code 0"
