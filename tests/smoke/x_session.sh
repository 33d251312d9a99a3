# Sourced by the window tests: `x_session NAME SOURCE_DIR "$0" "$@"` starts the calling
# script again inside a fresh virtual X server (xvfb-run -a takes the first free display)
# unless it already runs in one; there it makes the work directory $work, a private
# runtime directory (the single-instance socket of one run meets no other) and, on exit,
# kills the program in $pid if it still runs and removes $work. `x_window TITLE` waits for
# a window of that title.
x_session() {
  local name=$1 source_dir=$2
  shift 2
  if [ -z "${SMOKE_INSIDE_X:-}" ]; then
    exec env SMOKE_INSIDE_X=1 xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
  fi
  # In sanitizer builds: leaks inside system libraries are theirs, not the program's.
  export LSAN_OPTIONS="suppressions=$source_dir/tests/smoke/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  work=$(mktemp -d "${TMPDIR:-/tmp}/wendaro-$name.XXXXXX")
  pid=
  trap x_session_end EXIT
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

x_session_end() {
  if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}

# Prints the id of a window titled exactly TITLE once one shows, waiting up to 5 s;
# prints nothing when none does.
x_window() {
  local title=$1 window=
  for _ in $(seq 100); do
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  echo "$window"
}
