#!/usr/bin/env bash
# Times a whole-show recording, by default the full show as a 1280x720 MP4 at
# 30 frames a second, and reports where the time goes: the show itself, frame
# conversion, and waiting for ffmpeg (which encodes in parallel on the other
# core). Target: an MP4 of the full show in under 40 s on a 2-core machine.
# Usage: bench/record.sh [EXTENSION [SIZE [FRAME_RATE]]], e.g. bench/record.sh webm
# Reports the figures; it does not fail on a miss, as one noisy run can.
set -euo pipefail
cd "$(dirname "$0")/.."

ext=${1:-mp4}
size=${2:-1280x720}
rate=${3:-30}
build=build-record
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCURVESHOW_TESTS=OFF -DCURVESHOW_WINDOW=none >/dev/null
cmake --build "$build" -j2 --target curveshow >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/time -v -o "$work/time" "$build/curveshow" --headless --size "$size" --frame-rate "$rate" \
  --record "$work/show.$ext" --stats 2>"$work/stats"
cat "$work/stats"
grep -E 'Elapsed \(wall|User time|System time|Maximum resident' "$work/time" | sed 's/^\s*/  /'
echo "  file: $(du -h "$work/show.$ext" | cut -f1)"
wall=$(sed -E -n 's/.* in ([0-9.]+) s:.*/\1/p' "$work/stats")
if [ "$ext" = mp4 ] && [ "$size" = 1280x720 ] && [ "$rate" = 30 ]; then
  awk -v w="$wall" 'BEGIN { printf "target: the full show as a 1280x720 MP4 in under 40 s: %s (%.1f s)\n", (w < 40 ? "met" : "MISSED"), w }'
fi
