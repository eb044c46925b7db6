#!/usr/bin/env bash
# What outputs meet outside the happy path, as real processes, one table per
# kind. Usage: output_faults_test.sh KIND PROGRAM, KIND one of:
#   outputs  refused at the start, or nothing kept: names, folders, closed
#            descriptors, pipes, links, terminals
#   crashes  encoders and memory at sizes users use
#   hangs    waits a stop request must end within a second
# A row is "name|status|stderr pattern|how|arguments": how is the shell line
# that runs the program ("$@"), the arguments follow --headless. Every row
# also checks that nothing new is left in the scratch folder d.
set -u
kind=$1
prog=$2
. "$(dirname "$0")/../support/harness.sh"

d=$work/d
mkdir "$d"
# The program as another user runs it needs to reach it.
chmod 755 "$work" "$d"

# A sanitized build reserves terabytes of address space: it cannot run under
# a small ulimit -v.
sanitized() { ldd "$prog" 2>/dev/null | grep -q -E 'lib(a|ub)san'; }

# run_rows ROW... : runs each row and checks status, the one line on stderr
# and what is left in d
run_rows() {
  local row name want reason how args before status
  for row in "$@"; do
    IFS='|' read -r name want reason how args <<<"$row"
    before=$(ls -A "$d")
    # shellcheck disable=SC2086
    bash -c "$how" curveshow "$prog" --headless $args >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq "$want" ] && pass || fail "$name: exit status $status, want $want; stderr: $(head -c 300 "$work/err")"
    says "$name" "^curveshow: $reason"
    [ "$(ls -A "$d")" = "$before" ] && pass || fail "$name: left $(ls -A "$d")"
  done
}

case "$kind" in
outputs)
  long=$(printf 'n%.0s' $(seq 245))
  echo old >"$d/old.log"
  echo old >"$d/$long"
  # A sticky folder of root's with root's files in it, written by nobody.
  mkdir -m 1777 "$d/sticky"
  echo old >"$d/sticky/x.png"
  echo old >"$d/sticky/x.log"
  # (a copy of the program, where that user can reach it)
  cp "$prog" "$work/curveshow"
  as_nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups $work/curveshow \"\${@:2}\""
  # Encoders that break the folders of the other outputs once the show is
  # over, after every check at the start has passed.
  printf '#!/bin/sh\ncat >/dev/null\necho video >&3\nrm -rf "%s"\n' "$d/gone" >"$work/removes.sh"
  printf '#!/bin/sh\ncat >/dev/null\necho video >&3\nrm -rf "%s" && echo >"%s"\n' "$d/gone" "$d/gone" >"$work/replaces.sh"
  chmod +x "$work/removes.sh" "$work/replaces.sh"
  ln -s loop1 "$d/loop2"
  ln -s loop2 "$d/loop1"
  ln -s self "$d/self"
  # into_closed_pipe N COMMAND... : a reader that takes N bytes and goes (0:
  # before the picture, written at the end, could fit in the pipe); the
  # status is the program's.
  into_closed_pipe() {
    local bytes=$1
    shift
    "$@" | head -c "$bytes" >/dev/null
    return "${PIPESTATUS[0]}"
  }
  export -f into_closed_pipe
  # The terminal is a pseudo-terminal of script's; stderr goes round it.
  on_terminal='script -eqc "$(printf "%q " "$@") 2>&3" /dev/null 3>&2'
  rows=(
    "long name, picture|1|cannot write '.*/n+.png': File name too long|exec \"\$@\"|--size 64x48 --until-scene 1 --log $d/x.log --png $d/$long.png"
    "long name, replacing a log|1|cannot write '.*/n+': File name too long|exec \"\$@\"|--size 64x48 --until-scene 1 --png $d/x.png --log $d/$long"
    "sticky folder, picture|1|cannot write '.*/sticky/x.png': Operation not permitted|exec $as_nobody|--size 64x48 --until-scene 1 --log $d/sticky/new.log --png $d/sticky/x.png"
    "sticky folder, log|1|cannot write '.*/sticky/x.log': Operation not permitted|exec $as_nobody|--size 64x48 --until-scene 1 --png $d/sticky/new.png --log $d/sticky/x.log"
    "folder gone at commit|1|cannot write '.*/gone/x.png': No such file or directory|mkdir $d/gone; CURVESHOW_FFMPEG=$work/removes.sh exec \"\$@\"|--size 64x48 --until-scene 2 --record $d/v.mp4 --log $d/old.log --png $d/gone/x.png"
    "folder a file at commit|1|cannot write '.*/gone/x.log': Not a directory|mkdir $d/gone; CURVESHOW_FFMPEG=$work/replaces.sh \"\$@\"; s=\$?; rm $d/gone; exit \$s|--size 64x48 --until-scene 2 --record $d/v.gif --png $d/x.png --log $d/gone/x.log"
    "closed standard output, log|1|cannot write to standard output: Bad file descriptor|exec \"\$@\" >&-|--size 64x48 --until-scene 1 --log - --png $d/c1.png"
    "closed standard output, picture|1|cannot write to standard output: Bad file descriptor|exec \"\$@\" >&-|--size 64x48 --until-scene 1 --png - --log $d/c1.log"
    "log into a closed pipe|1|cannot write to standard output: Broken pipe|into_closed_pipe 1 \"\$@\"|--size 640x480 --log -"
    "picture into a closed pipe|1|cannot write to standard output: Broken pipe|into_closed_pipe 0 \"\$@\"|--size 640x480 --until-scene 12 --png -"
    "link loop|1|cannot write '.*/loop1': Too many levels of symbolic links|exec \"\$@\"|--size 64x48 --until-scene 1 --log $d/x.log --png $d/loop1"
    "link to itself|1|cannot write '.*/self': Too many levels of symbolic links|exec \"\$@\"|--size 64x48 --until-scene 1 --png $d/x.png --log $d/self"
    "picture to a terminal|1|cannot write to standard output: it is a terminal; .*name a file instead of '-'|$on_terminal|--size 64x48 --until-scene 1 --png -"
    "log to a terminal|1|cannot write to standard output: it is a terminal|$on_terminal|--size 64x48 --until-scene 1 --log -"
  )
  run_rows "${rows[@]}"
  [ "$(cat "$d/old.log")" = old ] && [ "$(cat "$d/sticky/x.png")" = old ] && pass || fail "an old file was replaced"
  [ -L "$d/loop1" ] && [ -L "$d/self" ] && pass || fail "a link of a loop was replaced"
  # Another user's file appears in a sticky folder while the show plays, at
  # the name a later output is to take: the run fails, and the file the user
  # had at an earlier output's name is as it was. The encoder holds the run
  # once the show is over until that file is there.
  mkdir -m 755 "$d/home"
  chown nobody:nogroup "$d/home"
  mkfifo -m 666 "$work/over" "$work/go"
  printf '#!/bin/sh\ncat >/dev/null\necho >"%s"\nread _ <"%s"\necho video >&3\n' "$work/over" "$work/go" >"$work/waits.sh"
  chmod 755 "$work/waits.sh"
  for row in "keep.png|shared.log|--record $d/home/v.gif --png $d/home/keep.png --log $d/sticky/shared.log" \
    "keep.gif|shared.png|--record $d/home/keep.gif --png $d/sticky/shared.png"; do
    IFS='|' read -r kept appears args <<<"$row"
    echo precious >"$d/home/$kept"
    chown nobody "$d/home/$kept"
    sticky_before=$(ls -A "$d/sticky")
    # shellcheck disable=SC2086
    CURVESHOW_FFMPEG=$work/waits.sh setpriv --reuid=nobody --regid=nogroup --clear-groups "$work/curveshow" \
      --headless --size 64x48 --until-scene 1 $args 2>"$work/err" &
    show=$!
    if read -r -t 30 _ <>"$work/over"; then
      echo "root's" >"$d/sticky/$appears"
      echo >"$work/go"
    else
      fail "$appears appears: the show never ended"
      kill "$show"
    fi
    wait "$show"
    status=$?
    [ "$status" -eq 1 ] && pass || fail "$appears appears: exit status $status, want 1; stderr: $(cat "$work/err")"
    says "$appears appears" "^curveshow: cannot write '.*/sticky/$appears': Operation not permitted"
    [ "$(cat "$d/home/$kept")" = precious ] && [ "$(ls -A "$d/home")" = "$kept" ] && pass ||
      fail "$appears appears: $kept holds '$(head -c 100 "$d/home/$kept")', the folder $(ls -A "$d/home")"
    [ -e "$d/sticky/$appears" ] && [ "$(ls -A "$d/sticky" | grep -v -x -F "$appears")" = "$sticky_before" ] && pass ||
      fail "$appears appears: the sticky folder holds $(ls -A "$d/sticky")"
    rm -f "$d/sticky/$appears" "$d/home/$kept"
  done
  # Closed standard error: no output takes its number, so --stats says
  # nothing and the log holds only the log. A window run prints its stats
  # while the log is still open.
  closed_stderr() {
    "$prog" "$@" --until-scene 1 --stats --log "$d/w.log" 2>&-
    status=$?
    [ "$status" -eq 0 ] && ! grep -q -v -E '^(clear|line|pixel|pause|scene|end)( |$)' "$d/w.log" && pass ||
      fail "closed standard error, $*: status $status, the log holds: $(grep -v -E '^(clear|line|pixel|pause|scene|end)( |$)' "$d/w.log" | head -c 200)"
    rm -f "$d/w.log" "$d/v.gif"
  }
  closed_stderr --headless --size 64x48 --record "$d/v.gif"
  if command -v Xvfb >/dev/null && "$prog" --help | grep -q -- --backend; then
    start_xvfb -screen 0 640x480x24
    cleanup() { kill "$xvfb"; }
    closed_stderr --backend x11 --speed 8
  else
    echo "skipped: closed standard error in a window run (no Xvfb or no window)"
  fi
  ;;

crashes)
  # Scene 3 clears the whole picture: libvpx's threaded 4:4:4 encoder died
  # on it at 640x480 (SIGABRT) and 800x600 (SIGSEGV).
  for size in 640x480 800x600 1280x720; do
    run "webm at $size" 0 --headless --size "$size" --from-scene 3 --until-scene 3 --record "$d/s.webm"
    got=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$d/s.webm")
    [ "$got" = "vp9,${size%x*},${size#*x}" ] && pass || fail "webm at $size: ffprobe says '$got'"
    rm -f "$d/s.webm"
  done
  if sanitized; then
    echo "skipped: out of memory under ulimit -v (a sanitized build)"
  else
    rows=(
      "no memory for a recording's frames|1|not enough memory for 14000x14000 pictures$|ulimit -v 570000; exec \"\$@\"|--size 14000x14000 --record $d/x.mp4"
      "no memory for a picture|1|not enough memory for 14000x14000 pictures$|ulimit -v 400000; exec \"\$@\"|--size 14000x14000 --log $d/x.log --png $d/x.png"
      "no memory for a contact sheet|1|not enough memory for 4000x3000 pictures$|ulimit -v 400000; exec \"\$@\"|--size 4000x3000 --contact-sheet $d/x.png"
    )
    run_rows "${rows[@]}"
  fi
  no_leftovers "after the crashes"
  ;;

hangs)
  # An output that is a FIFO nobody reads holds the program in open(); a stop
  # request ends it within a second, status 130, and nothing is left.
  mkfifo "$d/fifo"
  for row in "png|TERM" "log|INT" "contact-sheet|TERM"; do
    IFS='|' read -r option signal <<<"$row"
    "$prog" --headless --size 64x48 --until-scene 1 --log "$d/other.log" "--$option" "$d/fifo" 2>"$work/err" &
    show=$!
    # blocked once it catches SIGINT and sits in open()
    for _ in $(seq 100); do
      mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$show/status" 2>/dev/null)
      [ -n "$mask" ] && (((0x$mask & 2) != 0)) && grep -q partner "/proc/$show/wchan" 2>/dev/null && break
      sleep 0.05
    done
    sleep 0.2
    kill -"$signal" "$show"
    for _ in $(seq 20); do kill -0 "$show" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$show" 2>/dev/null; then
      fail "fifo --$option: still running a second after SIG$signal"
      kill -KILL "$show"
    fi
    wait "$show"
    status=$?
    [ "$status" -eq 130 ] && pass || fail "fifo --$option, SIG$signal: exit status $status, want 130"
    [ "$(ls -A "$d")" = fifo ] && pass || fail "fifo --$option: left $(ls -A "$d")"
  done
  ;;

*)
  echo "output_faults_test.sh: unknown kind '$kind'" >&2
  exit 2
  ;;
esac

report
