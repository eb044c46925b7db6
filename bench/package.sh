#!/usr/bin/env bash
# What a package for another processor costs: scripts/package for this
# machine and scripts/package ARCH (default arm64), taken in turns REPS times
# (default 3), and the median CPU time of each (the build and everything it
# starts; a shared machine moves wall time more than CPU time), their ratio
# against the target (a cross-built package at most twice the native one),
# and each .deb's size against 200 KB. The dependencies are installed first,
# outside the timing. Reports the figures; it does not fail on a miss.
# Usage: bench/package.sh [ARCH]
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:-arm64}
reps=${REPS:-3}
native=$(dpkg --print-architecture)
scripts/deps build bench package "package-$arch"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# cpu ARCH: one package build's CPU seconds (user and system, the children's
# included), appended to $work/ARCH
cpu() {
  /usr/bin/time -f '%U %S' -o "$work/time" scripts/package "$1" >/dev/null
  awk '{print $1 + $2}' "$work/time" >>"$work/$1"
}
for _ in $(seq "$reps"); do
  cpu "$native"
  cpu "$arch"
done

median() { sort -g "$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
native_s=$(median "$work/$native")
cross_s=$(median "$work/$arch")
version=$(cmake -P cmake/version.cmake)
awk -v n="$native_s" -v c="$cross_s" -v a="$arch" -v h="$native" -v r="$reps" 'BEGIN {
  printf "%-28s %10s\n", "package (median of " r ")", "CPU s"
  printf "%-28s %10.1f\n", h " (native)", n
  printf "%-28s %10.1f   %.2fx the native, target <= 2x: %s\n", a " (cross-built)", c, c / n, (c <= 2 * n) ? "met" : "MISSED"
}'
for deb in "build-package/curveshow_${version}-1_$native.deb" "build-package-$arch/curveshow_${version}-1_$arch.deb"; do
  size=$(stat -c %s "$deb")
  printf '%-52s %7d bytes   target <= 200 KB: %s\n' "$(basename "$deb")" "$size" \
    "$([ "$size" -le 204800 ] && echo met || echo MISSED)"
done
