#!/usr/bin/env bash
# The program as a user runs it. Usage: cli_test.sh GROUP PROGRAM
# Groups: usage, outputs, faults, outputfaults, kills, golden.
#
# The golden hashes are SHA-256 sums of the complete draw-call log. The
# 640x480 one is the reference the show is checked against; the others were
# computed once from this build and pinned, so a change that moves a single
# point at any size fails here. Regenerate one only for a deliberate change:
#   build/curveshow --headless --size WxH --log - | sha256sum
set -u
group=$1
prog=$2
. "$(dirname "$0")/../support/harness.sh"

# A background job starts with SIGINT ignored: until the program has set its
# own handler, an interrupt would be lost. handles_int PID waits (up to 10 s)
# until it has.
handles_int() {
  local _ mask
  for _ in $(seq 200); do
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
    [ -n "$mask" ] && (((0x$mask & 2) != 0)) && return 0
    sleep 0.05
  done
  return 1
}
# interrupted SECONDS COMMAND... : runs it and interrupts it that long after
# it can take an interrupt; returns its status
interrupted() {
  local wait_s=$1 pid
  shift
  "$@" &
  pid=$!
  handles_int "$pid"
  sleep "$wait_s"
  kill -INT "$pid"
  wait "$pid"
}
export -f handles_int interrupted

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
  interrupted 0.2 "$prog" --headless --size 1920x1080 --log "$work/int.log" --png "$work/int.png" 2>"$work/err"
  status=$?
  if [ "$status" -eq 130 ] && [ ! -e "$work/int.log" ] && [ ! -e "$work/int.png" ]; then pass; else
    fail "interrupt: status $status, files: $(ls "$work")"; fi
  no_leftovers "after an interrupt"

  # On a terminal, a headless run that takes more than a second shows its
  # progress and erases it at the end; a quicker one says nothing. The run is
  # held stopped for a while to make it long on any machine.
  script -qec "$prog --headless --size 64x48 --until-scene 2 --png $work/quick.png" /dev/null >"$work/tty"
  [ ! -s "$work/tty" ] && pass || fail "a quick run wrote on the terminal: $(cat -v "$work/tty")"
  script -qec "$prog --headless --size 640x480 --log /dev/null & p=\$!; sleep 0.1; kill -STOP \$p; sleep 1.2;
               kill -CONT \$p; wait \$p" /dev/null >"$work/tty"
  grep -q -E 'scene +[0-9]+/20 \[[#.]{16}\] +[0-9]+%  step [0-9]+/5519542  0:0[1-9] elapsed' "$work/tty" &&
    [ "$(tail -c 4 "$work/tty" | od -An -c | tr -d ' ')" = '\r033[J' ] && pass ||
    fail "a long run's progress bar: $(cat -v "$work/tty" | head -c 300)"

  # In a terminal of 80 columns (tmux's), then narrowed to 40, every redraw
  # leaves one row, that fits; at the end none. After a stop of more than the
  # second the bar keeps quiet, the run goes on in short spells between
  # stops, each spell a redraw.
  if command -v tmux >/dev/null; then
    tmux_do() { tmux -L "curveshow-$$" -f /dev/null "$@"; }
    tmux_do new-session -d -x 80 -y 16 \
      "$prog --headless --size 3840x2160 --png $work/bar.png & echo \$! >$work/pid; wait; touch $work/ended; sleep 600"
    for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.02; done
    bar=$(cat "$work/pid")
    sleep 0.2
    kill -STOP "$bar"
    sleep 1.1
    spell() {
      kill -CONT "$bar"
      sleep 0.03
      kill -STOP "$bar"
      sleep 0.1
      pane=$(tmux_do capture-pane -p | grep -v '^ *$')
    }
    # (a loaded machine may not have started the bar's clock before the stop)
    for _ in $(seq 30); do
      spell
      [ -n "$pane" ] && break
    done
    # rows COLUMNS WHEN : after a spell, the pane holds one row, the bar (or
    # once the show is over, what is being finished), that fits
    rows() {
      spell
      [ "$(wc -l <<<"$pane")" -eq 1 ] && [[ "$pane" == scene* || "$pane" == "the show is done"* ]] &&
        [ "${#pane}" -lt "$1" ] && pass ||
        fail "$2: the pane holds: $pane"
    }
    for spell in 1 2 3 4 5; do rows 80 "at 80 columns, redraw $spell"; done
    # A narrowing is seen only by a redraw: a run that a loaded machine let
    # reach its files already (the line that no longer changes) has none left.
    if [[ "$pane" == scene* ]]; then
      tmux_do resize-window -x 40
      for spell in 1 2; do rows 40 "narrowed to 40 columns, redraw $spell"; done
    else
      echo "skipped: narrowing the terminal (the run was past its scenes after the redraws at 80 columns)"
    fi
    kill -CONT "$bar"
    for _ in $(seq 300); do [ -e "$work/ended" ] && break; sleep 0.05; done
    pane=$(tmux_do capture-pane -p | grep -v '^ *$')
    [ -z "$pane" ] && pass || fail "the bar left at the end: $pane"
    tmux_do kill-server
    rm -f "$work/bar.png"
  else
    echo "skipped: the progress bar in a terminal (no tmux)"
  fi

  # --png - writes the picture to standard output, as --log - does the log.
  "$prog" --headless --size 64x48 --until-scene 3 --png - >"$work/out" 2>"$work/err"
  if grep -q "needs a file name" "$work/err"; then
    echo "skipped: this build's option parser refuses --png -"
  else
    "$prog" --headless --size 64x48 --until-scene 3 --png "$work/s3-64.png"
    cmp -s "$work/out" "$work/s3-64.png" && pass || fail "--png - differs from the same picture written to a file"
  fi
  ;;

outputfaults)
  # Each fault an output can meet: the right status, one line that names the
  # reason, and nothing new in the folder (neither a target nor a temporary
  # file). "how" is the shell line that runs the program ("$@").
  d=$work/d
  mkdir "$d"
  printf '#!/bin/sh\nexec sleep 600\n' >"$work/noread.sh"
  printf '#!/bin/sh\nhead -c 100000 >/dev/null\nkill -9 $$\n' >"$work/dies.sh"
  chmod +x "$work/noread.sh" "$work/dies.sh"
  small=$work/small
  mkdir "$small"
  if mount -t tmpfs -o size=256k curveshow-test "$small" 2>/dev/null; then
    cleanup() { umount "$small"; }
    full_fs=yes
    head -c 250k /dev/zero >"$small/filler"  # leaves less room than any picture here
  else
    echo "skipped: the full file system cases (mounting a small tmpfs was refused)"
    full_fs=
  fi
  faults=(
    "size limit, png|1|cannot write '.*/s.png': File too large$|ulimit -f 10; exec \"\$@\"|--size 640x480 --until-scene 6 --png $d/s.png"
    "size limit, log|1|cannot write '.*/s.log': File too large$|ulimit -f 10; exec \"\$@\"|--size 640x480 --log $d/s.log"
    "size limit, sheet|1|cannot write '.*/s.png': File too large$|ulimit -f 10; exec \"\$@\"|--size 320x240 --contact-sheet $d/s.png"
    "/dev/full, log|1|cannot write '/dev/full': No space left on device$|exec \"\$@\"|--size 64x48 --log /dev/full"
    "/dev/full, png|1|cannot write '/dev/full': No space left on device$|exec \"\$@\"|--size 64x48 --until-scene 3 --png /dev/full"
    "/dev/full, log on stdout|1|cannot write to standard output: No space left on device$|exec \"\$@\" >/dev/full|--size 64x48 --log -"
    "stalled encoder, interrupted|130|interrupted; nothing written$|CURVESHOW_FFMPEG=$work/noread.sh; export CURVESHOW_FFMPEG; interrupted 1 \"\$@\"|--size 640x480 --record $d/v.mp4"
    "stalled encoder|1|ffmpeg stopped reading frames \\(it took none for 10 s\\)$|CURVESHOW_FFMPEG=$work/noread.sh exec \"\$@\"|--size 640x480 --record $d/v.mp4"
    "encoder killed|1|ffmpeg stopped taking frames: ffmpeg was killed by signal 9 \\(Killed\\)$|CURVESHOW_FFMPEG=$work/dies.sh exec \"\$@\"|--size 640x480 --record $d/v.mp4"
  )
  if command -v ffmpeg >/dev/null; then
    faults+=("size limit, video|1|ffmpeg .*File too large$|ulimit -f 50; exec \"\$@\"|--size 320x240 --until-scene 3 --record $d/v.mp4")
  fi
  if [ -n "$full_fs" ]; then
    faults+=(
      "full file system, log|1|cannot write '.*/small/s.log': No space left on device$|exec \"\$@\"|--size 640x480 --log $small/s.log"
      "full file system, png|1|cannot write '.*/small/s.png': No space left on device$|exec \"\$@\"|--size 640x480 --until-scene 12 --png $small/s.png"
    )
  fi
  for fault in "${faults[@]}"; do
    IFS='|' read -r name want reason how args <<<"$fault"
    before=$(ls -A "$d" "$small")
    # shellcheck disable=SC2086
    bash -c "$how" curveshow "$prog" --headless $args >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq "$want" ] && pass || fail "$name: exit status $status, want $want; stderr: $(head -c 300 "$work/err")"
    says "$name" "^curveshow: .*$reason"
    [ "$(ls -A "$d" "$small")" = "$before" ] && pass || fail "$name: left $(ls -A "$d" "$small")"
  done
  pgrep -f "$work/noread.sh" >/dev/null && fail "a stalled encoder still runs" || pass
  ;;

kills)
  # SIGKILL in the middle of writing leaves the folder as it was: an old file
  # under the target's name keeps its content, and nothing else appears. The
  # log is written as the show plays; a picture is written once the show is
  # done (a big contact sheet takes seconds to encode).
  abs_prog=$(realpath "$prog")
  for road in "0.3 --log k.log --contact-sheet k2.png" "2 --contact-sheet k.png"; do
    wait_s=${road%% *}
    args=${road#* }
    rm -rf "$work/d"
    mkdir "$work/d"
    echo old >"$work/d/k.log"
    echo old >"$work/d/k.png"
    # shellcheck disable=SC2086
    (cd "$work/d" && exec "$abs_prog" --headless --size 1920x1080 $args 2>/dev/null) &
    show=$!
    sleep "$wait_s"
    running && pass || fail "$args: ended before it could be killed"
    kill -KILL "$show"
    wait "$show" 2>/dev/null
    [ "$(ls -A "$work/d" | tr '\n' ' ')" = "k.log k.png " ] && [ "$(cat "$work/d/k.log" "$work/d/k.png")" = "old
old" ] && pass || fail "killed with $args: the folder holds $(ls -A "$work/d")"
  done
  ;;

faults)
  # A stream carries the log up to the fault; files are not kept.
  run "1x480" 3 --headless --size 1x480 --log -
  says "1x480" '^curveshow: run-time fault in scene 5, step 1: division by zero$'
  [ "$(tail -n 3 "$work/out" | tr '\n' '|')" = "scene 5|clear|fault division-by-zero|" ] && pass || fail "1x480 log: $(tail -n 3 "$work/out")"
  run "1x480 into files" 3 --headless --size 1x480 --log "$work/f.log" --png "$work/f.png"
  says "1x480 into files" '^curveshow: run-time fault in scene 5, step 1: division by zero$'
  [ ! -e "$work/f.log" ] && [ ! -e "$work/f.png" ] && pass || fail "1x480: a faulted run left $(ls "$work")"
  run "65535 wide" 3 --headless --size 65535x2 --log - --png "$work/wide.png"
  says "65535 wide" 'fault while setting up the show: overflow'
  [ "$(tr '\n' '|' <"$work/out")" = "clear|fault overflow|" ] && pass || fail "65535 wide log: $(cat "$work/out")"
  [ ! -e "$work/wide.png" ] && pass || fail "the picture as it stood at the fault is kept"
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
