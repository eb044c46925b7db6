#!/usr/bin/env bash
# Pace and cost of the show window on an Xvfb screen, as a user would see it.
# Usage: bench/window_pace.sh [SECONDS] [WxH] [-- extra program arguments]
# Prints the CPU time the program and the X server used over the run, as a
# share of one core, with their wake-ups per second; the same for a bare loop
# that only wakes 60 times a second, run alongside, which is what merely
# keeping a frame rate costs on this machine, and how late its frames come;
# then the program's --stats
# line, its peak memory, and how long it takes to go away after a click.
# CPU time comes from the scheduler's own count (/proc/PID/task/*/schedstat,
# nanoseconds), not from the clock-tick samples in /proc/PID/stat.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
size=${2:-1920x1080}
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
prog=build/curveshow
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
sleep 0.3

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
  printf "cpu over %.1f s: program %.2f%% (%.0f wake-ups/s), X server %.2f%% (%.0f/s), together %.2f%% of one core\n",
    s, 100 * p / wall, ps / s, 100 * x / wall, xs / s, 100 * (p + x) / wall
  printf "a bare 60 Hz loop alongside: %.2f%% (%.0f wake-ups/s)", 100 * i / wall, is / s }'
read -r idle_p99 idle_max <"$work/idle"
echo ", frame_ms_p99=$idle_p99 frame_ms_max=$idle_max"
echo "click to exit: $(( (c1 - c0) / 1000000 )) ms"
cat "$work/err"
