#!/usr/bin/env bash
# What --svg costs: scenes 1 to 2 at 1920x1080 as an SVG beside the same run
# writing a PNG, in turn ROUNDS times (default 5), with the medians of their
# wall times and the ratio (target: the SVG at most 1.5 times the PNG); and
# the size of scene 1's A4 SVG at the default tolerance (target: at most 2 MB).
# Usage: bench/svg.sh [ROUNDS]
# Reports the figures; it does not fail on a miss, as one noisy run can.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
build=build-bench-svg
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCURVESHOW_TESTS=OFF -DCURVESHOW_WINDOW=none >/dev/null
cmake --build "$build" -j2 --target curveshow >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
show=("$build/curveshow" --headless --size 1920x1080 --until-scene 2)

# seconds COMMAND... : its wall time, from GNU time
seconds() {
  /usr/bin/time -f %e -o "$work/t" "$@" >/dev/null
  cat "$work/t"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for _ in $(seq "$rounds"); do
  seconds "${show[@]}" --png "$work/a.png" >>"$work/png"
  seconds "${show[@]}" --svg "$work/a.svg" >>"$work/svg"
done
png=$(median <"$work/png")
svg=$(median <"$work/svg")
echo "scenes 1 to 2 at 1920x1080, medians of $rounds: --png $png s, --svg $svg s"
awk -v p="$png" -v s="$svg" 'BEGIN { r = s / p; printf "target: --svg at most 1.5 times --png: %s (%.2f)\n", (r <= 1.5 ? "met" : "MISSED"), r }'

"$build/curveshow" --headless --until-scene 1 --paper A4 --svg "$work/a4.svg" --stats 2>"$work/stats"
cat "$work/stats"
bytes=$(stat -c %s "$work/a4.svg")
awk -v b="$bytes" 'BEGIN { printf "target: scene 1 on A4 at most 2 MB: %s (%.2f MB)\n", (b <= 2000000 ? "met" : "MISSED"), b / 1e6 }'
