#!/usr/bin/env bash
# Pace and cost of the show window on an Xvfb screen, as a user would see it.
# Usage: bench/window_pace.sh [SECONDS] [WxH] [-- extra program arguments]
# Prints the CPU time the program and the X server used over the run, as a
# share of one core, the program's --stats line, its peak memory, and how
# long it takes to go away after a click.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
size=${2:-1920x1080}
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
prog=build/curveshow
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
sleep 0.3

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
x0=$(ticks "$xvfb")
/usr/bin/time -f "peak_rss_kib=%M" "$prog" --stats "$@" 2>"$work/err" &
timer=$!
sleep 0.2
show=$(pgrep -P "$timer" -x curveshow || true)
t0=$(date +%s.%N)
sleep "$seconds"
p=$(ticks "$show")
x1=$(ticks "$xvfb")
t1=$(date +%s.%N)
xdotool mousemove 10 10 click 1
c0=$(date +%s%N)
while kill -0 "$show" 2>/dev/null; do sleep 0.001; done
c1=$(date +%s%N)
wait "$timer" || true
awk -v p="$p" -v x="$((x1 - x0))" -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN {
  wall = t1 - t0
  printf "cpu over %.1f s: program %.2f%%, X server %.2f%%, together %.2f%% of one core\n",
    wall, 100 * p / hz / wall, 100 * x / hz / wall, 100 * (p + x) / hz / wall }'
echo "click to exit: $(( (c1 - c0) / 1000000 )) ms"
cat "$work/err"
