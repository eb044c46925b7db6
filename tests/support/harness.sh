# Shared by the shell tests, sourced first thing: a scratch folder, counting
# checks, a private X server, and running the program the way a user does.
# The caller sets prog (the program) and ends with `report`.

# The scratch folder, removed when the test ends, after the test's own
# `cleanup` if it defines one.
work=$(mktemp -d)
trap 'if declare -F cleanup >/dev/null; then cleanup; fi; rm -rf "$work"' EXIT

# start_xvfb ARG... : a private X server with those screens and extensions;
# sets xvfb (its process) and DISPLAY once it lets clients in. -noreset: a
# server resets when its last client leaves, and turns away a client that
# connects meanwhile.
start_xvfb() {
  Xvfb -displayfd 3 "$@" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  # the display number ends with a newline once it is all written
  local _
  for _ in $(seq 200); do [ "$(wc -l <"$work/display" 2>/dev/null)" -ge 1 ] 2>/dev/null && break; sleep 0.05; done
  export DISPLAY=":$(head -n 1 "$work/display")"
  # and a loaded machine may take a moment more to let clients in
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
# start_xorg_dummy W H : a private Xorg on its dummy driver, one W x H screen
# whose monitors RandR can set as a desktop would (Xvfb's +xinerama puts
# every screen at the same origin); sets xvfb (its process) and DISPLAY.
start_xorg_dummy() {
  cat >"$work/xorg.conf" <<CONF
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "$1x$2" 50.0 $1 $(($1 + 20)) $(($1 + 120)) $(($1 + 220)) $2 $(($2 + 10)) $(($2 + 15)) $(($2 + 20))
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "$1x$2"
    Virtual $1 $2
  EndSubSection
EndSection
CONF
  Xorg -config "$work/xorg.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" -displayfd 3 3>"$work/display" \
    2>"$work/xorg.err" &
  xvfb=$!
  local _
  for _ in $(seq 200); do [ "$(wc -l <"$work/display" 2>/dev/null)" -ge 1 ] 2>/dev/null && break; sleep 0.05; done
  export DISPLAY=":$(head -n 1 "$work/display")"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# run NAME WANT_STATUS ARGS... : runs the program, keeps stdout and stderr
run() {
  local name=$1 want=$2
  shift 2
  "$prog" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -eq "$want" ]; then pass; else fail "$name: exit status $got, want $want; stderr: $(head -c 300 "$work/err")"; fi
}
# says NAME PATTERN : stderr is one line matching the pattern
says() {
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$lines" -eq 1 ] && grep -q -E "$2" "$work/err"; then pass; else fail "$1: stderr was: $(cat "$work/err")"; fi
}
no_leftovers() {
  if [ -z "$(find "$work" -name '*.partial-*')" ]; then pass; else fail "$1: temporary files left: $(find "$work" -name '*.partial-*')"; fi
}
# running / ended: the program started in the background, its pid in $show
running() { kill -0 "$show" 2>/dev/null; }
# ended NAME [WANT_STATUS] : it is gone within 15 s, with that status (0 if
# not given)
ended() {
  local _
  for _ in $(seq 300); do running || break; sleep 0.05; done
  if running; then
    fail "$1: still running"
    kill "$show"
  fi
  wait "$show"
  local status=$?
  show=
  [ "$status" -eq "${2:-0}" ] && pass || fail "$1: exit status $status, want ${2:-0}; stderr: $(cat "$work/err")"
}
# The closing line test runners read, and the status that goes with it.
report() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
