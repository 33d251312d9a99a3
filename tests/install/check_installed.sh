#!/usr/bin/env bash
# Checks an installed tree as a person meets it: the files in their places, valid menu
# entries, icons of every size, a manual page that knows every option, and the installed
# wendaro started on a fresh device directory showing the Clocks page, pixel for pixel as
# the build tree's program does. Under a virtual X server the menu entry's command opens
# the window (class "wendaro", the program's icon) and a second start through it brings
# that copy forward and ends.
# Usage: check_installed.sh PREFIX SOURCE_DIR BUILD_PROGRAM
set -euo pipefail
prefix=$1
source_dir=$2
build_program=$3

source "$source_dir/tests/smoke/x_session.sh"
x_session installed "$source_dir" "$0" "$@"
fail() { echo "installed: $*" >&2; exit 1; }

wendaro=$prefix/bin/wendaro
share=$prefix/share
[ -x "$wendaro" ] || fail "no $wendaro"
for f in Wendaro_Manual.htm timezone.ini plugin.ini worldmap.bmp clock1_big.bmp; do
  [ -f "$share/tarvo-wendaro/$f" ] || fail "no $share/tarvo-wendaro/$f"
done
for program in wendaro todayhost; do
  entry=$share/applications/$program.desktop
  if [ -x "$prefix/bin/$program" ]; then
    [ -f "$entry" ] || fail "no menu entry $entry"
    desktop-file-validate "$entry" || fail "$entry is not a valid menu entry"
  fi
done
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/tarvo-wendaro.png
  [ "$(/usr/bin/python3 -c 'import sys; from PIL import Image; print("%dx%d" % Image.open(sys.argv[1]).size)' "$icon")" = "${size}x${size}" ] ||
    fail "$icon is not a ${size}-pixel icon"
done
manual=$share/man/man1/wendaro.1
[ -f "$manual" ] || fail "no $manual"
for option in $("$wendaro" --help | grep -o -- '^  --[a-z]*' | tr -d ' '); do
  grep -qF -- "${option//-/\\-}" "$manual" || fail "the manual page does not tell of $option"
done
for unit in "$prefix"/lib/systemd/user/wendaro-feeds.{service,socket}; do
  [ -f "$unit" ] || fail "no $unit"
  for command in $(sed -n 's/^ExecStart[A-Za-z]*=\([^ ]*\).*/\1/p' "$unit"); do
    [ -x "$command" ] || fail "$unit starts $command, which is not installed"
  done
done
grep -qx 'ListenStream=127.0.0.1:47800' "$prefix/lib/systemd/user/wendaro-feeds.socket" ||
  fail "the feeds' socket does not listen where services.ini points"
[ -f "$share/man/man1/wendaro-feeds.1" ] || fail "no manual page of wendaro-feeds"
"$wendaro" --version | grep -qx "wendaro (Tarvo Wendaro) [0-9.]*" || fail "--version says: $("$wendaro" --version)"

# A fresh user: the device directory is made and seeded at the first start.
export HOME=$work/home
unset XDG_DATA_HOME
mkdir -p "$HOME"
printf 'wait 1500\nshot %s\nquit\n' "$work/installed.png" >"$work/clocks.script"
"$wendaro" --clock 2007-04-05T14:05:09Z --script "$work/clocks.script" || fail "the installed wendaro failed"
device="$HOME/.local/share/tarvo-wendaro/Program Files/Tarvo/Wendaro"
cmp -s "$device/timezone.ini" "$share/tarvo-wendaro/timezone.ini" || fail "the first start did not seed $device"
sed -i "s|$work/installed.png|$work/built.png|" "$work/clocks.script"
"$build_program" --root "$work/built-root" --clock 2007-04-05T14:05:09Z --script "$work/clocks.script"
cmp -s "$work/installed.png" "$work/built.png" || fail "the installed program's Clocks page differs from the build's"

# The Today screen finds the item library beside the installed platform library.
if [ -x "$prefix/bin/todayhost" ]; then
  for run in installed built; do
    printf 'wait 1500\nshot %s\nquit\n' "$work/today-$run.png" >"$work/today-$run.script"
  done
  "$prefix/bin/todayhost" --clock 2007-04-05T14:05:09Z --script "$work/today-installed.script" ||
    fail "the installed todayhost failed"
  "$(dirname "$build_program")/todayhost" --root "$work/built-root" --clock 2007-04-05T14:05:09Z \
    --script "$work/today-built.script"
  cmp -s "$work/today-installed.png" "$work/today-built.png" || fail "the installed Today screen differs from the build's"
fi

# The menu entry's command, as a launcher runs it (no field codes to fill in).
command=$(sed -n 's/^Exec=//p' "$share/applications/wendaro.desktop")
[ "$command" = wendaro ] || fail "unexpected Exec=$command"
export PATH="$prefix/bin:$PATH"
"$command" >"$work/first.log" 2>&1 &
pid=$!
window=$(x_window "Tarvo Wendaro")
[ -n "$window" ] || { cat "$work/first.log" >&2; fail "the menu entry opened no window"; }
xprop -id "$window" WM_CLASS | grep -qF '"wendaro", "wendaro"' || fail "window class: $(xprop -id "$window" WM_CLASS)"
xprop -id "$window" _NET_WM_ICON | grep -qF 'Icon (32 x 32)' || fail "the window has no icon"
code=0
timeout 10 "$command" >"$work/second.log" 2>&1 || code=$?
[ "$code" -eq 0 ] || { cat "$work/second.log" >&2; fail "a second start ended with code $code"; }
[ "$(xdotool search --name '^Tarvo Wendaro$' | wc -l)" -eq 1 ] || fail "a second start opened a window of its own"
kill -0 "$pid" 2>/dev/null || fail "the running copy ended"
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
pid=
[ "$code" -eq 0 ] || fail "exit code $code after SIGTERM"
echo "installed: $prefix works: files, menu entries, icons, manual page, first start, window, second start"
