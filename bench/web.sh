#!/usr/bin/env bash
# The web build against the native one, in the same run (after
# scripts/test-web, which builds build/ and build-web/ and installs the test
# packages):
# - the whole show headless at 1920x1080, its log to /dev/null, in Node and
#   natively, runs alternating, REPS of each (default 5): medians and their
#   ratio, of CPU time (this process's own work, as bench/run counts it) and
#   of wall time (target: Node within 1.5x the native time);
# - main-thread time per frame of the page in headless Chromium at 1920x1080
#   playing at the pace (target: p99 at most 4 ms; bench/web_frames.mjs);
# - the page's own files gzipped together (target: 72 KB) and each icon
#   (target: 24 KB; bench/web_size.sh).
# Reports the figures; it does not fail on a miss, as one noisy run can.
set -euo pipefail
cd "$(dirname "$0")/.."
reps=${REPS:-5}
native=build/curveshow
node_entry=build-web/curveshow-node.mjs
[ -x "$native" ] && [ -f "$node_entry" ] && [ -d tests/web/node_modules ] || {
  echo "bench/web.sh: run scripts/test-web first" >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPU and wall seconds of one run, appended to its file.
timed() {
  local into=$1
  shift
  /usr/bin/time -f "%U %S %e" -o "$work/t" "$@" --headless --size 1920x1080 --log /dev/null
  awk '{printf "%.3f %.3f\n", $1 + $2, $3}' "$work/t" >>"$work/$into"
}
for _ in $(seq "$reps"); do
  timed node node "$node_entry"
  timed native "$native"
done
python3 - "$work/node" "$work/native" <<'PY'
import statistics, sys
node, native = ([list(map(float, line.split())) for line in open(p)] for p in sys.argv[1:3])
for i, what in ((0, "CPU"), (1, "wall")):
    n, m = statistics.median(r[i] for r in node), statistics.median(r[i] for r in native)
    print(f"whole show 1920x1080, {what} time: Node {n:.2f} s, native {m:.2f} s, ratio {n / m:.2f} (target 1.5)")
PY

node bench/web_frames.mjs build-web/site

bench/web_size.sh build-web/site
