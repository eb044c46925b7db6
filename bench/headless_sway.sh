# Sourced by the Wayland benchmarks, with their arguments [SECONDS [ROUNDS]]:
# sets seconds, rounds, size (1920x1080) and program (build/curveshow or
# $CURVESHOW), copies the program where the test user can run it and starts
# headless sway at $size as that user. Sets work (a folder removed by the
# caller's trap), runtime, run_env, user, as_user and sway (its pid), and
# the measures below.
seconds=${1:-10}
rounds=${2:-3}
size=1920x1080
program=${CURVESHOW:-build/curveshow}
[ -x "$program" ] || { echo "build the program first (cmake --build build)"; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"
cp "$program" "$work/curveshow"
chmod 755 "$work/curveshow"
. tests/support/sway_user.sh
runtime=$work/runtime
mkdir -m 700 "$runtime"
chown "$user" "$runtime"
printf 'output HEADLESS-1 mode %s position 0 0\ndefault_border none\nxwayland disable\n' "$size" >"$work/sway.conf"
chmod 644 "$work/sway.conf"
run_env=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime")

"${as_user[@]}" "${run_env[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
sway=$!

# cpu PID: nanoseconds run, summed over the process's threads
cpu() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.0f\n", ns}'; }
# wakeups PID: voluntary context switches, summed over the process's threads
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '$1 == "voluntary_ctxt_switches:" {n += $2} END {print n + 0}'; }
# median LIST FIELD: the median of that field of a list stretch wrote
median() { cut -d' ' -f "$2" "$work/$1" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# stretch PID LIST: after the program's first 1.5 s, its share of one core
# over $seconds and its wake-ups a second, appended to LIST; then SIGTERM
# ends it
stretch() {
  sleep 1.5
  local a w0 t0 b w1 t1
  a=$(cpu "$1")
  w0=$(wakeups "$1")
  t0=$(date +%s%N)
  sleep "$seconds"
  b=$(cpu "$1")
  w1=$(wakeups "$1")
  t1=$(date +%s%N)
  kill -TERM "$1"
  wait "$1" || true
  awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v w0="$w0" -v w1="$w1" \
    'BEGIN { printf "%.5f %.2f\n", (b - a) / (t1 - t0), (w1 - w0) * 1e9 / (t1 - t0) }' >>"$2"
}
