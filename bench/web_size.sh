#!/usr/bin/env bash
# What a visitor downloads (after scripts/build-web): the page's own files
# (index.html, page.js, curveshow.js, curveshow.wasm, the manifest and the
# service worker) gzipped together (target: at most 72 KB), and each icon
# on its own (target: at most 24 KB; a PNG gains nothing from gzip).
# Reports the figures; it does not fail on a miss.
# Usage: bench/web_size.sh [SITE_DIR]   (default build-web/site)
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web/site}
[ -f "$site/index.html" ] || {
  echo "bench/web_size.sh: build the page first (scripts/build-web)" >&2
  exit 2
}
total=0
line=""
for file in index.html page.js curveshow.js curveshow.wasm manifest.webmanifest sw.js; do
  bytes=$(gzip -9c "$site/$file" | wc -c)
  total=$((total + bytes))
  line+="$file $bytes, "
done
echo "gzipped: ${line%, } = $total bytes (target $((72 * 1024)))"
for icon in "$site"/icon-*.png; do
  echo "$(basename "$icon"): $(wc -c <"$icon") bytes (target $((24 * 1024)))"
done
