#!/usr/bin/env bash
# The same show, to the bit, on other processors: the cross builds made by
# scripts/build-cross, run under qemu-user. For each target, the bit digest of
# the show's arithmetic (trig_digest), and the whole show's draw-call log at
# every pinned size against the hashes the native build is pinned to
# (tests/cli/cli_test.sh holds them), with its PNG the native build's pixel for
# pixel, and at the first size its plot (--svg: pens, clipping and order) the
# native build's to the byte. And a 32-bit x86 build with x87 arithmetic must
# not compile.
# Usage: cross_test.sh NATIVE_PROGRAM TARGET...
#   TARGET is aarch64, armhf or i686, built into build-TARGET/ beside tests/.
set -u
native=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
. "$here/../support/harness.sh"

# target: emulator and compiler
declare -A emulator=([aarch64]=qemu-aarch64 [armhf]=qemu-arm [i686]=qemu-i386)
declare -A compiler=([aarch64]=aarch64-linux-gnu-g++ [armhf]=arm-linux-gnueabihf-g++ [i686]=i686-linux-gnu-g++)
targets=("$@")
for target in "${targets[@]}"; do
  [ -n "${emulator[$target]:-}" ] || { echo "cross_test.sh: unknown target '$target'" >&2; exit 2; }
done
mapfile -t golden < <(awk '$1 == "check_log" {print $2, $3, $4}' "$here/../cli/cli_test.sh")
[ ${#golden[@]} -ge 3 ] || { echo "cross_test.sh: no pinned log hashes in cli_test.sh" >&2; exit 2; }

# --- x87 arithmetic is refused ------------------------------------------------
# Debian's i686 compiler does its arithmetic on the x87 unless told otherwise.
if [[ " ${targets[*]} " == *" i686 "* ]]; then
  core=("${compiler[i686]}" -std=c++20 -fsyntax-only -I"$root/src" "$root/src/show/curve_show.cpp")
  "${core[@]}" 2>"$work/x87.err"
  status=$?
  [ "$status" -ne 0 ] && grep -q -- "-msse2 -mfpmath=sse" "$work/x87.err" && pass ||
    fail "i686 with x87 arithmetic: status $status, want a refusal naming -msse2 -mfpmath=sse: $(head -c 300 "$work/x87.err")"
  "${core[@]}" -msse2 -mfpmath=sse 2>"$work/sse.err" && pass ||
    fail "i686 with SSE2 arithmetic does not compile: $(head -c 300 "$work/sse.err")"
fi

# --- The show on each target --------------------------------------------------
# The runs take seconds each under emulation: as many at once as there are
# processors, each writing its verdict to its own file, read in order after.
for entry in "${golden[@]}"; do
  read -r size _ _ <<<"$entry"
  "$native" --headless --size "$size" --png "$work/native-$size.png" || fail "native PNG at $size"
done
read -r plot_size _ _ <<<"${golden[0]}"
"$native" --headless --size "$plot_size" --svg "$work/native-$plot_size.svg" || fail "native SVG at $plot_size"

digest() {  # digest TARGET : the bit digest of the show's arithmetic
  local target=$1 out
  out=$("${emulator[$target]}" "$root/build-$target/trig_digest" 2>&1)
  local status=$?
  if [ "$status" -eq 0 ]; then echo pass; else
    echo "FAIL: $target trig_digest: status $status: $(tr '\n' ' ' <<<"$out")"; fi
}
whole_show() {  # whole_show TARGET SIZE LINES SHA256 : the whole show's log and PNG
  local target=$1 size=$2 lines=$3 sum=$4
  local out=$work/$target-$size
  local plot=()
  [ "$size" = "$plot_size" ] && plot=(--svg "$out.svg")
  "${emulator[$target]}" "$root/build-$target/curveshow" --headless --size "$size" --log "$out.log" \
    --png "$out.png" "${plot[@]}" 2>"$out.err"
  local status=$?
  local got_lines got_sum differ
  got_lines=$(wc -l <"$out.log")
  got_sum=$(sha256sum "$out.log" | cut -d' ' -f1)
  rm -f "$out.log"
  if [ "$status" -eq 0 ] && [ "$got_lines" = "$lines" ] && [ "$got_sum" = "$sum" ]; then echo pass; else
    echo "FAIL: $target $size log: status $status, $got_lines lines, sha256 $got_sum; want $lines, $sum;" \
      "stderr: $(head -c 300 "$out.err")"; fi
  differ=$(compare -metric AE "$out.png" "$work/native-$size.png" null: 2>&1)
  if [ "$differ" = 0 ]; then echo pass; else echo "FAIL: $target $size PNG: $differ pixels differ from the native build's"; fi
  rm -f "$out.png"
  if [ ${#plot[@]} -gt 0 ]; then
    if cmp -s "$out.svg" "$work/native-$size.svg"; then echo pass; else echo "FAIL: $target $size SVG differs from the native build's"; fi
  fi
}

jobs=$(nproc)
n=0
queue() {
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  n=$((n + 1))
  "$@" >"$work/verdict.$n" &
}
for target in "${targets[@]}"; do
  queue digest "$target"
  for entry in "${golden[@]}"; do
    # shellcheck disable=SC2086
    queue whole_show "$target" $entry
  done
done
wait
for i in $(seq "$n"); do
  while read -r verdict; do
    if [ "$verdict" = pass ]; then pass; else fail "${verdict#FAIL: }"; fi
  done <"$work/verdict.$i"
done
report
