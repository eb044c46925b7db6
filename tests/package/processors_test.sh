#!/usr/bin/env bash
# The packages cross-built for other processors (scripts/package ARCH), as
# Debian's tools and their users see them: lintian with no error or warning,
# the same files as this machine's package, and, unpacked, their program run
# under qemu-user with that processor's libraries (multiarch) drawing the
# same log as this machine's program: scenes 1 to 5 at 320x240, and scene 13
# at an odd 97x61. A processor not built yet is left out and named; with
# none built, the test is skipped (77).
# Usage: processors_test.sh NATIVE_PROGRAM NATIVE_DEB
set -u
native=$(realpath "$1")
native_deb=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
prog=$native
. "$here/../support/harness.sh"
check() { if eval "$2"; then pass; else fail "$1"; fi; }
version=$(cmake -P "$root/cmake/version.cmake")

# arch: the emulator that runs its programs here (a 64-bit kernel need not run 32-bit x86)
declare -A emulator=([arm64]=qemu-aarch64 [armhf]=qemu-arm [i386]=qemu-i386)
# arch: what file(1) says its programs are
declare -A machine=([arm64]="ELF 64-bit LSB pie executable, ARM aarch64" [armhf]="ELF 32-bit LSB pie executable, ARM"
                    [i386]="ELF 32-bit LSB pie executable, Intel 80386")
files() { dpkg-deb -c "$1" | awk '{print $1, $6}' | sort; }
cases=("--size 320x240 --until-scene 5" "--size 97x61 --from-scene 13 --until-scene 13")
for i in "${!cases[@]}"; do
  # shellcheck disable=SC2086
  "$native" --headless ${cases[$i]} --log "$work/native-$i.log" || fail "the native program: ${cases[$i]}"
done
built=0
for arch in arm64 armhf i386; do
  deb=$root/build-package-$arch/curveshow_$version-1_$arch.deb
  [ -f "$deb" ] || { echo "no $arch package (scripts/package $arch makes it)"; continue; }
  built=$((built + 1))
  lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1
  status=$?
  check "$arch: lintian: $(grep -v 'root privileges' "$work/lintian")" '[ $status -eq 0 ]'
  check "$arch: the files differ from the native package's: $(diff <(files "$native_deb") <(files "$deb") | grep '^[<>]' | tr '\n' ' ')" \
    '[ "$(files "$native_deb")" = "$(files "$deb")" ]'
  check "$arch: Architecture $(dpkg-deb -f "$deb" Architecture)" '[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ]'
  dpkg-deb -x "$deb" "$work/$arch"
  program=$work/$arch/usr/bin/curveshow
  check "$arch: the program is $(file -b "$program" | cut -d, -f1-2), want ${machine[$arch]}" \
    '[ "$(file -b "$program" | cut -d, -f1-2)" = "${machine[$arch]}" ]'
  for i in "${!cases[@]}"; do
    # shellcheck disable=SC2086
    ${emulator[$arch]} "$program" --headless ${cases[$i]} --log "$work/$arch-$i.log" 2>"$work/err"
    status=$?
    check "$arch: ${cases[$i]}: status $status, $(head -c 300 "$work/err"); the log differs from the native one" \
      '[ $status -eq 0 ] && cmp -s "$work/native-$i.log" "$work/$arch-$i.log"'
  done
done
[ $built -gt 0 ] || { echo "no package for another processor is built (scripts/package arm64, armhf or i386)"; exit 77; }
report
