#!/usr/bin/env bash
# Command lines that once did the wrong thing, as a user types them: outputs
# that name one file, words the program takes no meaning from, Windows'
# screensaver arguments on Linux. Usage: option_faults_test.sh usage PROGRAM
set -u
group=$1
prog=$(realpath "$2")
. "$(dirname "$0")/../support/harness.sh"

case "$group" in
usage)
  # Each row: name|status|stderr (an extended regex for its one line after
  # "curveshow: ", or empty for none)|the shell line that runs it ("$@" is the program and its
  # arguments; it runs in $d)|the arguments. A refused run leaves the folder
  # as it was.
  d=$work/d
  mkdir -p "$d/real" "$d/sub"
  ln -s real "$d/linked"
  echo old >"$d/old.png"
  ln "$d/old.png" "$d/hard.png"
  ln -s old.png "$d/soft.png"
  same='would write the same file \(see --help\)$'
  windows="\(Windows' screensaver arguments are for the Windows build\) \(see --help\)$"
  h="--headless --size 64x48 --until-scene 1"
  # piped PROGRAM ARGS... : runs it with standard output into a pipe
  piped() {
    "$@" | cat >out
    return "${PIPESTATUS[0]}"
  }
  export -f piped
  rows=(
    # one file named twice: by the same name, by names that differ, through
    # links and hard links, and standard output by its names
    "same name|2|--png 'f' and --log 'f' $same|exec \"\$@\"|$h --png f --log f"
    "png and sheet|2|--png 's.png' and --contact-sheet 's.png' $same|exec \"\$@\"|$h --png s.png --contact-sheet s.png"
    "./ and ../|2|--png 's.png' and --contact-sheet 'sub/../././s.png' $same|exec \"\$@\"|$h --png s.png --contact-sheet sub/../././s.png"
    "relative and absolute|2|--png 'x.log' and --log '/.*/d/x.log' $same|exec \"\$@\"|$h --png x.log --log $d/x.log"
    "a folder through a link|2|--png 'real/new.png' and --contact-sheet 'linked/new.png' $same|exec \"\$@\"|$h --png real/new.png --contact-sheet linked/new.png"
    "a hard link|2|--png 'old.png' and --log 'hard.png' $same|exec \"\$@\"|$h --png old.png --log hard.png"
    "a symbolic link|2|--png 'soft.png' and --contact-sheet 'hard.png' $same|exec \"\$@\"|$h --png soft.png --contact-sheet hard.png"
    "video and picture|2|--png 'v.mp4' and --record 'v.mp4' $same|exec \"\$@\"|$h --png v.mp4 --record v.mp4"
    "picture and drawing|2|--png 'p.svg' and --svg 'p.svg' $same|exec \"\$@\"|$h --png p.svg --svg p.svg"
    "/dev/stdout and -, to a file|2|--png '/dev/stdout' and --log '-' $same|exec \"\$@\" >out|$h --png /dev/stdout --log -"
    "/dev/stdout and -, to a pipe|2|--png '/dev/stdout' and --log '-' $same|piped \"\$@\"|$h --png /dev/stdout --log -"
    "/proc/self/fd/1 and -|2|--png '/proc/self/fd/1' and --log '-' $same|exec \"\$@\" >out|$h --png /proc/self/fd/1 --log -"
    "- and the file it goes to|2|--png 'out' and --log '-' $same|exec \"\$@\" >out|$h --png out --log -"
    # outputs apart, and the null device, which keeps nothing, twice
    "two files|0||exec \"\$@\"|$h --png a.png --log a.log"
    "- and a file|0||piped \"\$@\"|$h --png a.png --log -"
    "the null device twice|0||exec \"\$@\"|$h --png /dev/null --log /dev/null --contact-sheet /dev/null"
    "the null device as stdout|0||exec \"\$@\" >/dev/null|$h --png /dev/null --log -"
    # words that are no options
    "a stray word|2|unexpected argument 'extra' \(see --help\)$|exec \"\$@\"|extra"
    "a stray word after a window|2|unexpected argument 'show' \(see --help\)$|exec \"\$@\"|--window 800x600 show"
    "a lone dash|2|unexpected argument '-' \(see --help\)$|exec \"\$@\"|$h --log - -"
    # Windows' screensaver arguments, which this build's --help does not list
    "/s|2|unexpected argument '/s' $windows|exec \"\$@\"|/s"
    "-s|2|unknown option '-s' $windows|exec \"\$@\"|-s"
    "-a|2|unknown option '-a' $windows|exec \"\$@\"|-a"
    "/A 7|2|unexpected argument '/A' $windows|exec \"\$@\"|/A 7"
    "/c|2|unexpected argument '/c' $windows|exec \"\$@\"|/c"
    "/p HWND|2|unexpected argument '/p' $windows|exec \"\$@\"|/p 1234"
    "-P:HWND|2|unknown option '-P:0x4d2' $windows|exec \"\$@\"|-P:0x4d2"
    "as a .scr file with nothing|1|no display to open a window on|ln -s \"\$1\" saver.scr; unset DISPLAY WAYLAND_DISPLAY; exec ./saver.scr|"
    # the geometry is read as X11 reads it; what it cannot mean is still refused
    "geometry with one offset|2|malformed geometry '800x600-0' for --geometry|exec \"\$@\"|--geometry 800x600-0"
    "geometry with two signs|2|malformed geometry '800x600\+-5\+0'|exec \"\$@\"|--geometry 800x600+-5+0"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r name want says how args <<<"$row"
    rm -f "$d/saver.scr" "$d/out"
    before=$(cd "$d" && find . | sort)
    # shellcheck disable=SC2086
    (cd "$d" && bash -c "$how" curveshow "$prog" $args) >"$work/stdout" 2>"$work/err"
    status=$?
    [ "$status" -eq "$want" ] && pass || fail "$name: exit status $status, want $want; stderr: $(head -c 300 "$work/err")"
    if [ -n "$says" ]; then
      says "$name" "^curveshow: $says"
    else
      [ ! -s "$work/err" ] && pass || fail "$name: stderr: $(head -c 300 "$work/err")"
    fi
    if [ "$want" -eq 2 ]; then
      rm -f "$d/saver.scr" "$d/out"
      [ "$(cd "$d" && find . | sort)" = "$before" ] && pass || fail "$name: the folder changed: $(cd "$d" && find . | sort | tr '\n' ' ')"
    fi
    rm -f "$d/a.png" "$d/a.log"
  done
  [ "$(cat "$d/old.png")" = old ] && pass || fail "a refused run wrote into a file it named twice"
  ;;

*)
  echo "option_faults_test.sh: unknown group '$group'" >&2
  exit 2
  ;;
esac

report
