#!/usr/bin/env bash
# What the wallpaper costs on battery, side by side in one run, on a
# 1920x1080 headless sway output (pixman) at its 60 Hz, UPower served on a
# private system bus (python3-dbusmock): the wallpaper playing on mains,
# paused on battery, and slowed on battery (--on-battery slow), round after
# round in turn. CPU time is the scheduler's own count
# (/proc/PID/task/*/schedstat) over the same stretch of each run, after its
# first 1.5 seconds; wake-ups are the voluntary context switches over it.
# Targets (medians): paused at most 2 % of the playing CPU and at most one
# wake-up a second; slow at most 30 % of the playing CPU.
# Usage: bench/power.sh [SECONDS [ROUNDS]], the program build/curveshow or
# $CURVESHOW. Reports; never fails on a miss.
set -eu
cd "$(dirname "$0")/.."
. bench/headless_sway.sh
. tests/support/power_bus.sh
trap 'stop_power_bus; kill $sway 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
start_power_bus
for _ in $(seq 100); do
  wayland=$(cd "$runtime" && ls wayland-? 2>/dev/null | head -n 1)
  [ -n "$wayland" ] && break
  sleep 0.1
done
sleep 0.5

# measure NAME ON_BATTERY ARGS...: the wallpaper with the battery so; appends
# its share of one core over the stretch and its wake-ups a second to NAME's
# list
measure() {
  local name=$1
  on_battery "$2"
  shift 2
  # started directly, so that $! is the program itself
  "${as_user[@]}" "${run_env[@]}" WAYLAND_DISPLAY="$wayland" DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS" \
    "$work/curveshow" --wallpaper "$@" >/dev/null 2>"$work/$name.err" &
  stretch $! "$work/$name"
}

for round in $(seq "$rounds"); do
  measure playing false
  measure paused true
  measure slow true --on-battery slow
  echo "round $round: playing $(tail -n 1 "$work/playing"), paused $(tail -n 1 "$work/paused"), slow $(tail -n 1 "$work/slow")  (share of a core; wake-ups/s)"
done
playing=$(median playing 1)
paused=$(median paused 1)
slow=$(median slow 1)
wakes=$(median paused 2)
echo "median CPU: playing $playing, paused $paused, slow $slow"
echo "median wake-ups/s: playing $(median playing 2), paused $wakes, slow $(median slow 2)"
awk -v p="$paused" -v f="$playing" 'BEGIN { r = p / f; printf "target: paused at most 2%% of playing: %.2f%% %s\n", r * 100, (r <= 0.02 ? "met" : "MISSED") }'
awk -v w="$wakes" 'BEGIN { printf "target: paused at most 1 wake-up a second: %.2f %s\n", w, (w <= 1 ? "met" : "MISSED") }'
awk -v s="$slow" -v f="$playing" 'BEGIN { r = s / f; printf "target: slow at most 30%% of playing: %.1f%% %s\n", r * 100, (r <= 0.30 ? "met" : "MISSED") }'
