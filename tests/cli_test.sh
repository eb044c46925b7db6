#!/usr/bin/env bash
# The program as a user runs it. Usage: cli_test.sh GROUP PROGRAM
# Groups: usage, outputs, faults, golden.
#
# The golden hashes are SHA-256 sums of the complete draw-call log. The
# 640x480 one is the reference the show is checked against; the others were
# computed once from this build and pinned, so a change that moves a single
# point at any size fails here. Regenerate one only for a deliberate change:
#   build/curveshow --headless --size WxH --log - | sha256sum
set -u
group=$1
prog=$2
. "$(dirname "$0")/harness.sh"

case "$group" in
usage)
  run "--version" 0 --version
  [ "$(cat "$work/out")" = "curveshow 1.00.0003" ] && pass || fail "--version printed: $(cat "$work/out")"
  run "--help" 0 --help
  grep -q -- "--headless" "$work/out" && grep -q -- "--until-scene" "$work/out" && pass || fail "--help lists the options"
  for bad in "--bogus" "--headless --size 640by480" "--headless --size 0x480" "--headless --size 65536x480" \
             "--until-scene 21" "--headless --size" "--headless"; do
    # shellcheck disable=SC2086
    run "$bad" 2 $bad
    says "$bad" '^curveshow: .*see --help'
  done
  # what the user typed is shown on one line, control characters escaped
  run "newline in a value" 2 --headless --size $'1x\n1' --log -
  says "newline in a value" "^curveshow: malformed size '1x\\\\n1' for --size"
  # help and version that cannot be written: one line saying why, status 1
  for what in --help --version; do
    "$prog" "$what" >/dev/full 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] && pass || fail "$what >/dev/full: status $status"
    says "$what >/dev/full" "^curveshow: cannot write the .*: No space left on device$"
  done
  ;;

outputs)
  run "until scene 3" 0 --headless --size 640x480 --until-scene 3 --png "$work/s3.png" --log "$work/s3.log"
  [ "$(head -c 8 "$work/s3.png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] && pass || fail "s3.png is a PNG"
  [ "$(tail -n 1 "$work/s3.log")" != "end" ] && grep -q '^scene 3$' "$work/s3.log" && ! grep -q '^scene 4$' "$work/s3.log" \
    && pass || fail "the cut log stops after scene 3's loop"
  [ "$(sed -n '1,3p' "$work/s3.log" | tr '\n' '|')" = "clear|scene 1|line 480 240 480 239 255|" ] && pass || fail "log opening"
  no_leftovers "after a good run"

  run "unwritable png" 1 --headless --size 64x48 --png "$work/no/such/dir/x.png"
  says "unwritable png" "^curveshow: cannot write '.*x.png'"
  run "unwritable log" 1 --headless --size 64x48 --log "$work"
  says "log into a directory" "^curveshow: cannot write .*directory"
  echo "old" >"$work/keep.log"
  chmod 500 "$work"
  if [ "$(id -u)" -ne 0 ]; then
    run "read-only folder" 1 --headless --size 64x48 --log "$work/keep.log"
    [ "$(cat "$work/keep.log")" = "old" ] && pass || fail "a failed run leaves the old file alone"
  fi
  chmod 700 "$work"
  no_leftovers "after failed runs"

  # A pipe (like /dev/null or /dev/stdout) is written into, not replaced by a
  # file; through a symbolic link the file it leads to is replaced, the link kept.
  mkfifo "$work/pipe"
  cat "$work/pipe" >"$work/from-pipe" &
  reader=$!
  run "log into a pipe" 0 --headless --size 64x48 --until-scene 1 --log "$work/pipe"
  wait "$reader"
  [ -p "$work/pipe" ] && [ "$(head -n 2 "$work/from-pipe" | tr '\n' '|')" = "clear|scene 1|" ] && pass || fail "the pipe is written into and kept"
  rm "$work/pipe"
  mkdir "$work/real"
  ln -s real/linked.log "$work/link.log"
  run "log through a link" 0 --headless --size 64x48 --until-scene 1 --log "$work/link.log"
  [ -L "$work/link.log" ] && [ "$(head -n 1 "$work/real/linked.log")" = "clear" ] && pass || fail "the link is kept and its file written"
  rm -r "$work/link.log" "$work/real"
  no_leftovers "after writing into a pipe and through a link"

  # an interrupted run leaves neither the target nor a temporary file
  "$prog" --headless --size 1920x1080 --log "$work/int.log" --png "$work/int.png" 2>"$work/err" &
  pid=$!
  sleep 0.2
  kill -INT "$pid"
  wait "$pid"
  status=$?
  if [ "$status" -eq 130 ] && [ ! -e "$work/int.log" ] && [ ! -e "$work/int.png" ]; then pass; else
    fail "interrupt: status $status, files: $(ls "$work")"; fi
  no_leftovers "after an interrupt"
  ;;

faults)
  run "1x480" 3 --headless --size 1x480 --log "$work/f.log"
  says "1x480" '^curveshow: run-time fault in scene 5, step 1: division by zero$'
  [ "$(tail -n 3 "$work/f.log" | tr '\n' '|')" = "scene 5|clear|fault division-by-zero|" ] && pass || fail "1x480 log: $(tail -n 3 "$work/f.log")"
  run "65535 wide" 3 --headless --size 65535x2 --log - --png "$work/wide.png"
  says "65535 wide" 'fault while setting up the show: overflow'
  [ "$(tr '\n' '|' <"$work/out")" = "clear|fault overflow|" ] && pass || fail "65535 wide log: $(cat "$work/out")"
  [ -s "$work/wide.png" ] && pass || fail "the picture as it stood at the fault is written"
  run "huge seed" 3 --headless --size 65534x480 --log -
  says "huge seed" 'scene 1, before its first step: overflow'
  ;;

golden)
  check_log() {
    local size=$1 lines=$2 sum=$3
    "$prog" --headless --size "$size" --log "$work/g.log"
    local got_lines got_sum
    got_lines=$(wc -l <"$work/g.log")
    got_sum=$(sha256sum "$work/g.log" | cut -d' ' -f1)
    if [ "$got_lines" = "$lines" ] && [ "$got_sum" = "$sum" ]; then pass; else
      fail "$size log: $got_lines lines, sha256 $got_sum; want $lines lines, $sum"; fi
  }
  check_log 640x480 5519576 ef19e4566b8aba32682590f9ecaab1610fc77fd1e069a76f4a7d2de55f0f4794
  check_log 1920x1080 5519576 754e37000b1f6d59b7a75cb7b5585dd57cc9a71443e22eb0aa4c646423e55bd8
  check_log 97x1501 5519576 aa3e0ead2727a6b5d3993fc6de4498a00dd2daf43d6f04e109bdf07453a68b09
  ;;

*)
  echo "cli_test.sh: unknown group '$group'" >&2
  exit 2
  ;;
esac

report
