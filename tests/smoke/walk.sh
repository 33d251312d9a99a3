#!/usr/bin/env bash
# wendaro in its real SDL window under a virtual X server, driven by pointer and key input
# through the X server (xdotool) along walk.steps: at every "check" the window must show,
# pixel for pixel at zoom 2, the headless screen after the same steps at one of the
# seconds around that moment (the clocks tick on the real clock). The walk ends with
# Help > Quit, and the program with code 0.
# Usage: walk.sh PROGRAM SOURCE_DIR
set -euo pipefail
program=$1
source_dir=$2
steps=$source_dir/tests/smoke/walk.steps
zoom=2
seconds=40        # headless screens taken for each check, a second apart
start=2007-04-05T14:05:09Z

source "$source_dir/tests/smoke/x_session.sh"
x_session walk "$source_dir" "$0" "$@"
fail() { echo "walk: $*" >&2; exit 1; }
"$program" --root "$work/seeded" --seed >/dev/null

mapfile -t lines < <(grep -v '^#' "$steps" | grep -v '^$')
checks=()
for line in "${lines[@]}"; do [[ $line == check\ * ]] && checks+=("${line#check }"); done

# The headless screens: for each check, the steps before it on a fresh device, then one
# screen a second for $seconds seconds.
for name in "${checks[@]}"; do
  mkdir -p "$work/headless/$name"
  script=$work/headless/$name.script
  : >"$script"
  for line in "${lines[@]}"; do
    [ "$line" = "check $name" ] && break
    [[ $line == check\ * ]] || echo "$line" >>"$script"
  done
  for s in $(seq -w 0 "$seconds"); do printf 'shot %s\nwait 1000\n' "$work/headless/$name/$s.png" >>"$script"; done
  echo quit >>"$script"
  cp -r "$work/seeded" "$work/headless/$name/root"
  "$program" --root "$work/headless/$name/root" --clock "$start" --script "$script" >"$work/headless/$name.log" 2>&1 ||
    { cat "$work/headless/$name.log" >&2; fail "the headless run up to $name failed"; }
done

# The window, driven through the X server; each check dumps it twice, a moment apart.
cp -r "$work/seeded" "$work/window-root"
"$program" --root "$work/window-root" --clock "$start" --zoom "$zoom" >"$work/window.log" 2>&1 &
pid=$!
window=$(x_window "Tarvo Wendaro")
[ -n "$window" ] || { cat "$work/window.log" >&2; fail "no window"; }
xdotool windowfocus --sync "$window"
x_key() {
  case $1 in
    Space) echo space ;;
    Backspace) echo BackSpace ;;
    *) echo "$1" | sed 's/Ctrl+/ctrl+/g; s/Shift+/shift+/g' ;;
  esac
}
for line in "${lines[@]}"; do
  read -r verb a b <<<"$line"
  case $verb in
    wait) sleep "$(printf '%d.%03d' $((a / 1000)) $((a % 1000)))" ;;
    tap) xdotool mousemove --window "$window" $((a * zoom + zoom / 2)) $((b * zoom + zoom / 2)) click 1 ;;
    key) xdotool key "$(x_key "$a")" ;;
    rotate) xdotool key F5 ;;
    check)
      xwd -id "$window" -silent >"$work/$a.1.xwd"
      sleep 0.35
      xwd -id "$window" -silent >"$work/$a.2.xwd" ;;
    *) fail "walk.steps: no such step for the window: $line" ;;
  esac
done
code=
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then code=0; wait "$pid" || code=$?; pid=; break; fi
  sleep 0.05
done
[ -n "$code" ] || fail "still running 5 s after Quit"
[ "$code" -eq 0 ] || { cat "$work/window.log" >&2; fail "exit code $code after Quit, want 0"; }

failed=0
for name in "${checks[@]}"; do
  if match=$(/usr/bin/python3 "$source_dir/tests/smoke/xwd_matches.py" "$work/$name.1.xwd" "$zoom" "$work/headless/$name"/*.png) ||
     match=$(/usr/bin/python3 "$source_dir/tests/smoke/xwd_matches.py" "$work/$name.2.xwd" "$zoom" "$work/headless/$name"/*.png); then
    echo "walk: $name: the window equals the headless screen at second $(basename "$match" .png)"
  else
    echo "walk: $name: the window shows none of the headless screens" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || { [ -z "${WALK_KEEP:-}" ] || cp -r "$work" "$WALK_KEEP"; fail "the window and the headless screens differ"; }
echo "walk: ${#checks[@]} checks of the real window passed; quit with code 0"
