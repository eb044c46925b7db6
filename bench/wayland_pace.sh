#!/usr/bin/env bash
# What the show costs on Wayland against X11, side by side in one run: the
# program at the default pace on a 1920x1080 headless sway output (pixman,
# no X server) and on a 1920x1080 Xvfb screen through SDL, round after round
# in turn. CPU time is the scheduler's own count (/proc/PID/task/*/schedstat,
# nanoseconds) over the same stretch of each show, after its first second;
# wake-ups are the times the program gave up the processor of its own accord
# (voluntary context switches) over that stretch; the pacing is the show's own
# --stats (frame times' median and 99th percentile over the whole run).
# Target: the Wayland program's CPU within 1.5x of the X11 program's (medians).
# Usage: bench/wayland_pace.sh [SECONDS [ROUNDS]], the program build/curveshow
# or $CURVESHOW. Reports; never fails on a miss.
set -eu
cd "$(dirname "$0")/.."
. bench/headless_sway.sh
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $sway $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  wayland=$(cd "$runtime" && ls wayland-? 2>/dev/null | head -n 1)
  [ -n "$wayland" ] && [ -s "$work/display" ] && break
  sleep 0.1
done
display=":$(cat "$work/display")"
sleep 0.5

# measure NAME COMMAND...: starts the show, and appends its CPU share of one
# core over the stretch, its compositor's, its wake-ups per second and its
# frame times (median, 99th percentile, ms) to NAME's list
measure() {
  local name=$1 server=$2
  shift 2
  "$@" >/dev/null 2>"$work/$name.err" &
  local show=$!
  sleep 1
  local a s0 t0 w0
  a=$(cpu "$show")
  w0=$(wakeups "$show")
  s0=$(cpu "$server")
  t0=$(date +%s%N)
  sleep "$seconds"
  local b s1 t1 w1
  b=$(cpu "$show")
  w1=$(wakeups "$show")
  s1=$(cpu "$server")
  t1=$(date +%s%N)
  kill -TERM "$show"
  wait "$show" || true
  local p50 p99
  p50=$(grep -o 'frame_ms_p50=[0-9.]*' "$work/$name.err" | cut -d= -f2)
  p99=$(grep -o 'frame_ms_p99=[0-9.]*' "$work/$name.err" | cut -d= -f2)
  awk -v a="$a" -v b="$b" -v s0="$s0" -v s1="$s1" -v t0="$t0" -v t1="$t1" -v w0="$w0" -v w1="$w1" \
    -v p50="${p50:-0}" -v p99="${p99:-0}" 'BEGIN { printf "%.4f %.4f %.1f %.2f %.2f\n", (b - a) / (t1 - t0),
      (s1 - s0) / (t1 - t0), (w1 - w0) * 1e9 / (t1 - t0), p50, p99 }' >>"$work/$name"
}

for round in $(seq "$rounds"); do
  measure wayland "$sway" "${as_user[@]}" "${run_env[@]}" WAYLAND_DISPLAY="$wayland" "$work/curveshow" --backend wayland --stats
  measure x11 "$xvfb" env -u WAYLAND_DISPLAY DISPLAY="$display" "$work/curveshow" --backend x11 --stats
  echo "round $round: wayland $(tail -n 1 "$work/wayland")  x11 $(tail -n 1 "$work/x11")  (program, server: share of a core; wake-ups/s; frame ms p50, p99)"
done
w=$(median wayland 1)
x=$(median x11 1)
echo "median program CPU: wayland $w, x11 $x; compositor: sway $(median wayland 2), Xvfb $(median x11 2)"
echo "median wake-ups/s: wayland $(median wayland 3), x11 $(median x11 3)"
echo "median frame ms p50/p99: wayland $(median wayland 4)/$(median wayland 5), x11 $(median x11 4)/$(median x11 5)"
awk -v w="$w" -v x="$x" 'BEGIN { r = w / x; printf "target: Wayland program CPU within 1.5x of X11: %.2fx %s\n", r, (r <= 1.5 ? "met" : "MISSED") }'
