#!/usr/bin/env bash
# Pace and cost of the show window on an Xvfb screen, as a user would see it.
# Usage: bench/window_pace.sh [SECONDS] [WxH] [-- extra program arguments]
# Prints the CPU time the program and the X server used over the run, as a
# share of one core, with their wake-ups per second; the same for a bare loop
# that only wakes 60 times a second, run alongside, which is what merely
# keeping a frame rate costs on this machine, and how late its frames come;
# then the program's --stats
# line, its peak memory, and how long it takes to go away after a click.
# Then the yardstick: XScreenSaver's epicycle hack and the show as a hack,
# alternately, ROUNDS times (default 3) for SECONDS each, with the medians of
# program + X server CPU and their ratio, twice: (a) the show at epicycle's
# own 50 frames a second (--root --frame-rate 50, target 1.0 or less) and (b)
# at the display's rate (--root, target 1.2 or less); and the show in a
# window that another window covers entirely, which should cost next to
# nothing. ROUNDS=0 leaves both out.
# SCREENS=N makes the screen N monitors of WxH side by side, e.g. SCREENS=3
# bench/window_pace.sh 30 2560x1440 -- --monitors span for the show spanning
# three monitors.
# CPU time comes from the scheduler's own count (/proc/PID/task/*/schedstat,
# nanoseconds), not from the clock-tick samples in /proc/PID/stat.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
rounds=${ROUNDS:-3}
size=${2:-1920x1080}
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
prog=build/curveshow
work=$(mktemp -d)
monitors=${SCREENS:-1}
width=${size%x*}
height=${size#*x}
Xvfb -displayfd 3 -screen 0 "$((width * monitors))x${height}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
sleep 0.3
# Monitors side by side on one screen, as RandR makes them on a real desktop
# (Xvfb's screens joined by Xinerama would have the server do every request
# once for each screen).
if [ "$monitors" -gt 1 ]; then
  for i in $(seq 0 $((monitors - 1))); do
    xrandr --setmonitor "M$i" "${width}/1x${height}/1+$((width * i))+0" "$([ "$i" -eq 0 ] && echo screen || echo none)" >/dev/null
  done
fi

# usage PID: "run_ns switches" summed over the process's threads
usage() { cat /proc/"$1"/task/*/schedstat | awk '{ns += $1; sw += $3} END {printf "%.0f %.0f\n", ns, sw}'; }
python3 -c '
import signal, sys, time
period, t = 1 / 60, time.monotonic()
last, gaps = t, []
def report(*_):
    gaps.sort()
    print("%.2f %.2f" % (gaps[int(len(gaps) * 0.99)] * 1e3, gaps[-1] * 1e3), file=open(sys.argv[1], "w"))
    sys.exit(0)
signal.signal(signal.SIGTERM, report)
while True:
    t += period
    time.sleep(max(0.0, t - time.monotonic()))
    now = time.monotonic()
    gaps.append(now - last)
    last = now' "$work/idle" &
idle=$!
trap 'kill $xvfb $idle 2>/dev/null; rm -rf "$work"' EXIT
/usr/bin/time -f "peak_rss_kib=%M" "$prog" --stats "$@" 2>"$work/err" &
timer=$!
sleep 0.2
show=$(pgrep -P "$timer" -x curveshow || true)
read -r p0 ps0 < <(usage "$show")
read -r x0 xs0 < <(usage "$xvfb")
read -r i0 is0 < <(usage "$idle")
t0=$(date +%s%N)
sleep "$seconds"
read -r p1 ps1 < <(usage "$show")
read -r x1 xs1 < <(usage "$xvfb")
read -r i1 is1 < <(usage "$idle")
t1=$(date +%s%N)
kill "$idle"
wait "$idle" || true
xdotool mousemove 10 10 click 1
c0=$(date +%s%N)
while kill -0 "$show" 2>/dev/null; do sleep 0.001; done
c1=$(date +%s%N)
wait "$timer" || true
awk -v p=$((p1 - p0)) -v ps=$((ps1 - ps0)) -v x=$((x1 - x0)) -v xs=$((xs1 - xs0)) -v i=$((i1 - i0)) \
    -v is=$((is1 - is0)) -v wall=$((t1 - t0)) 'BEGIN {
  s = wall / 1e9
  printf "cpu over %.1f s: program %.2f%% (%.0f wake-ups/s, %.0f us each), X server %.2f%% (%.0f/s), together %.2f%% of one core\n",
    s, 100 * p / wall, ps / s, (ps > 0 ? p / 1e3 / ps : 0), 100 * x / wall, xs / s, 100 * (p + x) / wall
  printf "a bare 60 Hz loop alongside: %.2f%% (%.0f wake-ups/s)", 100 * i / wall, is / s }'
read -r idle_p99 idle_max <"$work/idle"
echo ", frame_ms_p99=$idle_p99 frame_ms_max=$idle_max"
echo "click to exit: $(( (c1 - c0) / 1000000 )) ms"
cat "$work/err"

# measure PID SECONDS: "cpu wake-ups" of that process and the X server over
# the next SECONDS: % of one core and wake-ups a second
measure() {
  local a0 w0 b0 a1 w1 b1 t0 t1
  read -r a0 w0 < <(usage "$1")
  read -r b0 _ < <(usage "$xvfb")
  t0=$(date +%s%N)
  sleep "$2"
  read -r a1 w1 < <(usage "$1")
  read -r b1 _ < <(usage "$xvfb")
  t1=$(date +%s%N)
  awk -v c=$((a1 - a0 + b1 - b0)) -v w=$((w1 - w0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.3f %.1f\n", 100 * c / t, w / (t / 1e9) }'
}
# cpu_of SECONDS COMMAND...: program + X server CPU while the command runs, in
# % of one core (it is started afresh and killed after)
cpu_of() {
  local s=$1
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 0.3
  measure "$pid" "$s" | cut -d' ' -f1
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
epicycle=/usr/libexec/xscreensaver/epicycle
# against_epicycle LABEL TARGET ARGS...: the show with ARGS and epicycle -root
# in alternate rounds, and the ratio of their medians
against_epicycle() {
  local label=$1 target=$2
  shift 2
  : >"$work/ours"
  : >"$work/theirs"
  for _ in $(seq "$rounds"); do
    cpu_of "$seconds" "$prog" "$@" >>"$work/ours"
    cpu_of "$seconds" "$epicycle" -root >>"$work/theirs"
  done
  local ours theirs
  ours=$(median <"$work/ours")
  theirs=$(median <"$work/theirs")
  echo "$label, program + X server, median of $rounds rounds of ${seconds} s: curveshow $* ${ours}%" \
       "($(tr '\n' ' ' <"$work/ours" | sed 's/ $//')), epicycle -root ${theirs}% ($(tr '\n' ' ' <"$work/theirs" | sed 's/ $//'))," \
       "ratio $(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }') (target <= $target)"
}
if [ "$rounds" -eq 0 ]; then
  :
elif [ -x "$epicycle" ]; then
  against_epicycle "(a) as a hack at 50 frames a second" 1.0 --root --frame-rate 50
  against_epicycle "(b) as a hack at the display's rate" 1.2 --root
else
  echo "epicycle: not installed (scripts/deps bench)"
fi
# A window covering the show's: the show keeps its place but draws nothing.
if [ "$rounds" -eq 0 ]; then
  :
elif [ -x build/tests/window/x11_probe ]; then
  "$prog" --window 640x480 >/dev/null 2>&1 &
  covered=$!
  sleep 1
  build/tests/window/x11_probe window "${size%x*}" "${size#*x}" >/dev/null &
  cover=$!
  trap 'kill $xvfb $cover $covered 2>/dev/null; rm -rf "$work"' EXIT
  sleep 1
  read -r cpu wakeups < <(measure "$covered" "$seconds")
  kill "$covered" "$cover" 2>/dev/null
  echo "covered by another window: program + X server ${cpu}% of one core, ${wakeups} wake-ups/s"
else
  echo "covered window: needs build/tests/window/x11_probe (a test build)"
fi
