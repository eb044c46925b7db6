#!/usr/bin/env bash
# Where an output's name leads, as real processes: links other users plant,
# streams and devices, the program's own descriptors, files of the system's,
# modes and hard links, and kills before and during the commit. Each case
# checks what its folder holds afterwards.
# Usage: output_places_test.sh KIND PROGRAM [ARG...], KIND one of:
#   places  the table, for any build: PROGRAM [ARG...] runs it (node and the
#           Node entry's script for the web build)
#   kills   SIGKILL at chosen moments of a two-output run, stopped there by
#           strace as it enters a system call
set -u
kind=$1
shift
cmd=("$@")
prog=$1
. "$(dirname "$0")/../support/harness.sh"

d=$work/d
mkdir "$d"
# Other users run a copy of the program they can reach.
chmod 755 "$work" "$d"
mkdir -m 755 "$work/bin"
copy=()
for arg in "${cmd[@]}"; do
  if [[ $arg == *.mjs ]]; then
    cp "$(dirname "$arg")"/curveshow-node.* "$work/bin/"
    copy+=("$work/bin/$(basename "$arg")")
  elif [[ $arg == */* ]] && [ -f "$arg" ]; then
    cp "$arg" "$work/bin/"
    copy+=("$work/bin/$(basename "$arg")")
  else
    copy+=("$arg")
  fi
done
chmod -R a+rX "$work/bin"
node=false
[[ ${cmd[*]} == *.mjs* ]] && node=true

base=(--headless --size 64x48 --until-scene 1)
# LeakSanitizer cannot work under strace: a sanitized build checks for leaks
# in the runs strace does not hold.
traced=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace)

# case_run NAME WANT_STATUS SHELL_LINE : runs the line ("$@" is the program
# with the show's arguments) in d, keeping stdout and stderr.
case_run() {
  local name=$1 want=$2 line=$3
  (cd "$d" && bash -c "$line" curveshow "${copy[@]}" "${base[@]}" >"$work/out" 2>"$work/err")
  local status=$?
  [ "$status" -eq "$want" ] && pass || fail "$name: exit status $status, want $want; stderr: $(head -c 300 "$work/err")"
}
# holds NAME LISTING : what d holds, names in order, space-separated (a
# pattern: * stands for a temporary name's digits)
holds() {
  local got
  got=$(cd "$d" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
  got=${got% }
  # shellcheck disable=SC2053
  [[ $got == $2 ]] && pass || fail "$1: the folder holds '$got', want '$2'"
}
empty_d() { find "$d" -mindepth 1 -delete; }
is_log() { [ "$(head -n 1 "$1")" = clear ]; }

case "$kind" in
places)
  # The log these runs write, for comparing with what arrives elsewhere.
  "${cmd[@]}" "${base[@]}" --log - >"$work/want.log" || fail "the log to standard output"
  pictures=false
  "${cmd[@]}" "${base[@]}" --png /dev/null 2>/dev/null && pictures=true

  # Another user plants a link in a shared sticky folder, leading to the
  # victim's private file: the victim's run (and root's) refuses it,
  # naming the link; the victim's own link there is followed.
  if [ "$(id -u)" -eq 0 ]; then
    for user in curveshow-victim curveshow-planter; do
      id -u "$user" >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    done
    as() { setpriv --reuid="$1" --regid="$(id -g "$1")" --clear-groups "${@:2}"; }
    mkdir -m 1777 "$d/share"
    mkdir -m 700 "$d/victim"
    echo secret >"$d/victim/notes.txt"
    chmod 600 "$d/victim/notes.txt"
    chown -R curveshow-victim: "$d/victim"
    as curveshow-planter ln -s "$d/victim/notes.txt" "$d/share/out.log"
    as curveshow-victim ln -s "$d/victim/mine.log" "$d/share/mine.log"
    for who in curveshow-victim root; do
      (cd "$d" && as "$who" "${copy[@]}" "${base[@]}" --log "$d/share/out.log" >"$work/out" 2>"$work/err")
      status=$?
      [ "$status" -eq 1 ] && pass || fail "planted link, as $who: exit status $status, want 1"
      says "planted link, as $who" "^curveshow: cannot write '.*/share/out.log': it is another user's symbolic link"
    done
    [ "$(cat "$d/victim/notes.txt")" = secret ] && [ "$(stat -c %a "$d/victim/notes.txt")" = 600 ] && pass ||
      fail "planted link: notes.txt is now $(stat -c %a "$d/victim/notes.txt"), $(head -c 20 "$d/victim/notes.txt")"
    (cd "$d" && as curveshow-victim "${copy[@]}" "${base[@]}" --log "$d/share/mine.log" 2>"$work/err")
    [ $? -eq 0 ] && is_log "$d/victim/mine.log" && pass || fail "the user's own link: $(cat "$work/err")"
    holds "planted link" "share share/mine.log share/out.log victim victim/mine.log victim/notes.txt"
    empty_d
  else
    echo "skipped: a link another user plants (needs root to make the users)"
  fi

  # /dev/stdout, /proc/self/fd/N: the program's own descriptors, written
  # into as they are open; appended to where the shell appends.
  echo first >"$d/journal.txt"
  case_run "/dev/stdout appended" 0 '"$@" --log /dev/stdout >>journal.txt'
  [ "$(head -n 1 "$d/journal.txt")" = first ] && cmp -s <(tail -n +2 "$d/journal.txt") "$work/want.log" && pass ||
    fail "/dev/stdout appended: journal.txt begins $(head -n 2 "$d/journal.txt" | tr '\n' '|')"
  holds "/dev/stdout appended" "journal.txt"
  case_run "/dev/stdout into a pipe" 0 '"$@" --log /dev/stdout | cat >piped.log; exit ${PIPESTATUS[0]}'
  cmp -s "$d/piped.log" "$work/want.log" && pass || fail "/dev/stdout into a pipe: $(wc -c <"$d/piped.log") bytes"
  holds "/dev/stdout into a pipe" "journal.txt piped.log"
  empty_d
  case_run "a deleted file's descriptor" 0 'exec 7>gone.log; rm gone.log; "$@" --log /proc/self/fd/7 || exit; cat /proc/$$/fd/7 >../kept.log'
  cmp -s "$work/kept.log" "$work/want.log" && pass || fail "a deleted file's descriptor: $(wc -c <"$work/kept.log") bytes"
  holds "a deleted file's descriptor" ""

  # A FIFO is written into, its reader taking all of it.
  mkfifo "$d/fifo"
  case_run "FIFO" 0 'cat fifo >../fifo.log & "$@" --log fifo; s=$?; wait; exit $s'
  cmp -s "$work/fifo.log" "$work/want.log" && pass || fail "FIFO: $(wc -c <"$work/fifo.log") bytes came through"
  holds "FIFO" "fifo"
  empty_d

  # A file of the system's is written as itself, or refused; never made
  # anew under another name.
  case_run "/proc/version" 1 '"$@" --log /proc/version'
  says "/proc/version" "^curveshow: cannot write '/proc/version': "
  holds "/proc/version" ""

  # A replaced file keeps its mode; one with a second name is written
  # through, so that both names see the log.
  for mode in 600 444; do
    echo old >"$d/t.log"
    chmod "$mode" "$d/t.log"
    case_run "a $mode file" 0 '"$@" --log t.log'
    [ "$(stat -c %a "$d/t.log")" = "$mode" ] && cmp -s "$d/t.log" "$work/want.log" && pass ||
      fail "a $mode file: mode $(stat -c %a "$d/t.log") afterwards"
    holds "a $mode file" "t.log"
    empty_d
  done
  echo old >"$d/a.log"
  ln "$d/a.log" "$d/b.log"
  case_run "hard-linked" 0 '"$@" --log a.log'
  cmp -s "$d/b.log" "$work/want.log" && [ "$(stat -c %h "$d/a.log")" = 2 ] && pass ||
    fail "hard-linked: b.log holds $(head -c 20 "$d/b.log"), a.log has $(stat -c %h "$d/a.log") names"
  holds "hard-linked" "a.log b.log"
  empty_d

  # A stop signal while the show plays ends the run at once: status 130,
  # one line, the old file as it was and nothing beside it.
  # writing PID: true once the run has begun its log (in a file with no name
  # yet, or a temporary one)
  writing() {
    local fd target _
    for _ in $(seq 1500); do
      for fd in /proc/"$1"/fd/*; do
        target=$(readlink "$fd" 2>/dev/null) || continue
        [[ $target == "$d/"* && $target != "$d/t.log" ]] && [ "$(stat -L -c %s "$fd" 2>/dev/null)" -gt 0 ] && return 0
      done
      sleep 0.02
    done
    return 1
  }
  for signal in INT TERM; do
    echo old >"$d/t.log"
    "${cmd[@]}" --headless --size 640x480 --log "$d/t.log" 2>"$work/err" &
    show=$!
    writing "$show" && kill -"$signal" "$show"
    ended "SIG$signal during the show" 130
    says "SIG$signal during the show" "^curveshow: interrupted; nothing written$"
    [ "$(cat "$d/t.log")" = old ] && pass || fail "SIG$signal during the show: t.log replaced"
    holds "SIG$signal during the show" "t.log"
  done
  # One while the old file and the new swap names is let pass: the run ends
  # as it would have, the new file in place. strace holds the run there for
  # 2 s, and the signal comes while a thread of it is stopped and the files
  # of the swap are there (natively the new file, linked beside t.log; in
  # Node the old one too).
  echo old >"$d/t.log"
  "${traced[@]}" -f -qq -o /dev/null -e trace=rename,renameat2 -e inject=rename,renameat2:delay_enter=2000000:when=1 \
    "${cmd[@]}" --headless --size 640x480 --log "$d/t.log" 2>"$work/err" &
  show=$!
  if $node; then partials=2; else partials=1; fi
  for _ in $(seq 600); do
    program=$(pgrep -P "$show")
    [ -n "$program" ] && cat /proc/"$program"/task/*/stat 2>/dev/null | grep -q ') t ' &&
      [ "$(compgen -G "$d/t.log.partial-*" | wc -l)" -ge "$partials" ] && break
    sleep 0.05
  done
  kill -INT "$program"
  ended "SIGINT during the swap" 0
  [ "$(head -n 1 "$d/t.log")" = clear ] && pass || fail "SIGINT during the swap: t.log holds $(head -c 20 "$d/t.log")"
  holds "SIGINT during the swap" "t.log"
  empty_d

  # Two names for one file are one output.
  if $pictures; then
    ln -s new.png "$d/link"
    case_run "a link and its target" 2 '"$@" --png new.png --log link'
    says "a link and its target" "^curveshow: --png 'new.png' and --log 'link' would write the same file"
    holds "a link and its target" "link"
    empty_d
  fi

  # A name that is not UTF-8: written under exactly that name, or, where
  # Node would change it on the way, refused.
  if $node; then
    case_run "a name that is not UTF-8" 2 '"$@" --log $'"'"'\xff.log'"'"
    says "a name that is not UTF-8" "^curveshow: .*not UTF-8"
    holds "a name that is not UTF-8" ""
  else
    case_run "a name that is not UTF-8" 0 '"$@" --log $'"'"'\xff.log'"'"
    holds "a name that is not UTF-8" $'\xff.log'
    empty_d
  fi

  # A size the show cannot set up faults before any memory is taken for its
  # pictures.
  outputs=(--log "$d/x.log")
  $pictures && outputs+=(--png "$d/x.png")
  /usr/bin/time -f %M -o "$work/rss" "${cmd[@]}" --headless --size 65535x65535 "${outputs[@]}" 2>"$work/err"
  status=$?
  [ "$status" -eq 3 ] && pass || fail "65535x65535: exit status $status, want 3"
  says "65535x65535" "^curveshow: run-time fault while setting up the show: overflow$"
  [ "$(tail -n 1 "$work/rss")" -lt 200000 ] && pass || fail "65535x65535: took $(tail -n 1 "$work/rss") KB"
  holds "65535x65535" ""
  ;;

kills)
  # A two-output run, a contact sheet (a new name) and a picture that
  # replaces an old one, killed as it enters the system call named: while
  # the picture is written, at the first name (nothing named yet), at the
  # swap of the second (the first named), and as the replaced file is let
  # go at the very end.
  kill_at() {
    local name=$1 inject=$2 want=$3 old=$4
    empty_d
    echo old >"$d/old.png"
    # shellcheck disable=SC2086
    "${traced[@]}" -qq -o /dev/null $inject:signal=KILL "$prog" --headless --size 640x480 --until-scene 4 \
      --contact-sheet "$d/cs.png" --png "$d/old.png" 2>"$work/err"
    status=$?
    [ "$status" -eq 137 ] && pass || fail "killed $name: exit status $status, want 137; stderr: $(cat "$work/err")"
    holds "killed $name" "$want"
    [ "$(head -c 4 "$d/old.png")" = "$old" ] && pass || fail "killed $name: old.png begins $(head -c 4 "$d/old.png" | od -c)"
  }
  # The second output's first write comes after every write of the first.
  empty_d
  echo old >"$d/old.png"
  "${traced[@]}" -qq -o "$work/writes" -e trace=write "$prog" --headless --size 640x480 --until-scene 4 \
    --contact-sheet "$d/cs.png" --png "$d/old.png"
  first=$(grep -c '^write(3,' "$work/writes")
  kill_at "as the first is written" "-e trace=write -e inject=write:when=2" "old.png" old
  kill_at "as the second is written" "-e trace=write -e inject=write:when=$((first + 1))" "old.png" old
  kill_at "at the first name" "-P $d/cs.png -e trace=linkat -e inject=linkat" "old.png" old
  kill_at "at the second swap" "-P $d/old.png -e trace=renameat2 -e inject=renameat2" "cs.png old.png old.png.partial-*" old
  kill_at "letting go of the old file" "-e trace=unlink,unlinkat -e inject=unlink,unlinkat:when=1" \
    "cs.png old.png old.png.partial-*" $'\x89PNG'
  ;;

*)
  echo "output_places_test.sh: unknown kind '$kind'" >&2
  exit 2
  ;;
esac

report
