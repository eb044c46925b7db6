#!/usr/bin/env bash
# What the live wallpaper costs on Wayland, side by side in one run, on a
# 1920x1080 headless sway output (pixman) at its 60 Hz: the wallpaper seen
# (an empty workspace over it), the wallpaper covered (a workspace with a
# full-screen window), and the plain full-screen show, round after round in
# turn. CPU time is the scheduler's own count (/proc/PID/task/*/schedstat,
# nanoseconds) over the same stretch of each show, after its first
# 1.5 seconds; wake-ups are the voluntary context switches over it.
# Targets (medians): the covered wallpaper at most 5 % of the seen one's CPU;
# the seen wallpaper no more than the full-screen show's.
# Usage: bench/wallpaper.sh [SECONDS [ROUNDS]], the program build/curveshow
# or $CURVESHOW. Reports; never fails on a miss.
set -eu
cd "$(dirname "$0")/.."
. bench/headless_sway.sh
cover=
trap 'kill $sway $cover 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  wayland=$(cd "$runtime" && ls wayland-? 2>/dev/null | head -n 1)
  swaysock=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1)
  [ -n "$wayland" ] && [ -n "$swaysock" ] && break
  sleep 0.1
done
sleep 0.5
wl() { "${as_user[@]}" "${run_env[@]}" WAYLAND_DISPLAY="$wayland" SWAYSOCK="$swaysock" "$@"; }

# The cover: a window that barely draws, full screen on workspace 2.
wl swaymsg workspace 2 >/dev/null
"${as_user[@]}" "${run_env[@]}" WAYLAND_DISPLAY="$wayland" "$work/curveshow" --window 320x240 --speed 0.01 >/dev/null 2>&1 &
cover=$!
sleep 1
for _ in $(seq 50); do wl swaymsg "[pid=$cover] fullscreen enable" >/dev/null 2>&1 && break; sleep 0.1; done
wl swaymsg workspace 1 >/dev/null

# measure NAME WORKSPACE ARGS...: the program on that workspace; appends its
# share of one core over the stretch and its wake-ups a second to NAME's list
measure() {
  local name=$1
  wl swaymsg workspace "$2" >/dev/null
  shift 2
  # started directly, so that $! is the program itself
  "${as_user[@]}" "${run_env[@]}" WAYLAND_DISPLAY="$wayland" "$work/curveshow" "$@" >/dev/null 2>"$work/$name.err" &
  stretch $! "$work/$name"
}

for round in $(seq "$rounds"); do
  measure seen 1 --wallpaper --stats
  measure covered 2 --wallpaper --stats
  measure show 1 --stats
  echo "round $round: wallpaper seen $(tail -n 1 "$work/seen"), covered $(tail -n 1 "$work/covered"), full-screen show $(tail -n 1 "$work/show")  (share of a core; wake-ups/s)"
done
seen=$(median seen 1)
covered=$(median covered 1)
show=$(median show 1)
echo "median CPU: wallpaper seen $seen, covered $covered, full-screen show $show"
echo "median wake-ups/s: wallpaper seen $(median seen 2), covered $(median covered 2), full-screen show $(median show 2)"
awk -v c="$covered" -v s="$seen" 'BEGIN { r = c / s; printf "target: covered wallpaper at most 5%% of the seen one: %.1f%% %s\n", r * 100, (r <= 0.05 ? "met" : "MISSED") }'
awk -v s="$seen" -v f="$show" 'BEGIN { r = s / f; printf "target: seen wallpaper no more than the full-screen show: %.2fx %s\n", r, (r <= 1 ? "met" : "MISSED") }'
