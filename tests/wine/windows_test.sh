#!/usr/bin/env bash
# The Windows program under wine: its file as Windows sees it, the command
# line, the draw-call log against the same pinned hashes as the Linux build,
# PNGs through WIC, the show window on an Xvfb screen, the screensaver's
# arguments, the power supply, and the message box that stands in for a
# console.
# Usage: windows_test.sh WINDOWS_BUILD_DIR LINUX_PROGRAM X11_PROBE
#   WINDOWS_BUILD_DIR holds curveshow.exe and win_probe.exe; LINUX_PROGRAM
#   is the Linux build's curveshow, for pictures to compare with.
# Wine keeps its prefix in WINDOWS_BUILD_DIR/wine, made on first use.
set -u
build=$(cd "$1" && pwd)
linux=$2
x11_probe=$3
here=$(cd "$(dirname "$0")" && pwd)
exe=$build/curveshow.exe
probe=$build/win_probe.exe
. "$here/../support/harness.sh"
check() { if eval "$2"; then pass; else fail "$1"; fi; }
# The program as the harness runs it: under wine, with stderr's Windows line
# ends made plain.
prog=windows_program
windows_program() {
  wine "$exe" "$@" 2>"$work/err.crlf"
  local status=$?
  tr -d '\r' <"$work/err.crlf" >&2
  return "$status"
}

export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A private X server of 1024x768, as for the Linux window tests: the show's
# centre is (512, 384) and scene 1's first segment starts at (768, 384).
start_xvfb -screen 0 1024x768x24
cleanup() {
  [ -n "${show:-}" ] && kill "$show" 2>/dev/null
  [ -n "${parent:-}" ] && kill "$parent" 2>/dev/null
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || { echo "windows_test.sh: cannot make a wine prefix"; exit 1; }
fi

# --- The file: version record, a GUI program, and no DLL beside it ----------
pe=$(/usr/bin/python3 "$(dirname "$0")/pe_record.py" "$exe")
check "version record: $pe" '[ "$(sed -n 1p <<<"$pe")" = "file 1.00.0003 1.0.0.3" ] &&
  [ "$(sed -n 2p <<<"$pe")" = "product 1.00.0003 1.0.0.3 curveshow" ] && [ "$(sed -n 3p <<<"$pe")" = "description True" ]'
check "a GUI program: $pe" '[ "$(sed -n 4p <<<"$pe")" = "subsystem 2" ]'
# Only DLLs that every Windows has: no C++ runtime, threads or libpng beside it.
dlls=$(sed -n 5p <<<"$pe")
extra=$(tr ' ' '\n' <<<"${dlls#dlls }" | grep -v -x -E 'kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll|ole32.dll|winmm.dll|advapi32.dll|shell32.dll|windowscodecs.dll')
check "imports beyond Windows' own DLLs: $extra" '[ -z "$extra" ]'

# --- The command line -------------------------------------------------------
run "--version" 0 --version
check "--version: $(od -c "$work/out" | head -2)" \
  '[ "$(od -An -c "$work/out" | tr -s " ")" = "$(printf "curveshow 1.00.0003\n" | od -An -c | tr -s " ")" ]'
run "--bogus" 2 --bogus
says "--bogus" "^curveshow: unknown option '--bogus' \(see --help\)$"
run "fault" 3 --headless --size 1x480 --log -
says "fault" '^curveshow: run-time fault in scene 5, step 1: division by zero$'
run "--record" 2 --headless --size 64x48 --record "$work/v.mp4"
says "--record" "^curveshow: --record is not available in this build: it has no way to run ffmpeg \(see --help\)$"
check "no video left: $(ls "$work")" '[ -z "$(ls "$work" | grep v.mp4)" ]'

# The whole log, streamed through standard output, against the hashes the
# Linux build is pinned to (tests/cli/cli_test.sh holds them).
for size in 640x480 1920x1080; do
  read -r lines sum < <(awk -v s="$size" '$1 == "check_log" && $2 == s {print $3, $4}' "$here/../cli/cli_test.sh")
  wine "$exe" --headless --size "$size" --log - >"$work/g.log"
  got_lines=$(wc -l <"$work/g.log")
  got=$(sha256sum "$work/g.log" | cut -d' ' -f1)
  rm -f "$work/g.log"
  check "$size log: $got_lines lines, sha256 $got; want $lines, $sum" \
    '[ -n "$sum" ] && [ "$got" = "$sum" ] && [ "$got_lines" = "$lines" ]'
done

# The bits of the show's arithmetic, as on every processor (tests/cross/trig_digest_test.cpp).
digest=$(wine "$build/trig_digest.exe" 2>&1 | tr -d '\r')
check "trig_digest.exe: $(tr '\n' ' ' <<<"$digest")" '[[ "$(tail -n 1 <<<"$digest")" =~ ^[0-9]+\ passed,\ 0\ failed$ ]]'

# A PNG through WIC: 8-bit RGB, and the same pixels as the Linux build's.
run "--png" 0 --headless --size 640x480 --until-scene 7 --png "$work/w.png"
"$linux" --headless --size 640x480 --until-scene 7 --png "$work/l.png"
header=$(od -An -tx1 -j 24 -N 2 "$work/w.png" | tr -d ' ')
check "PNG header (bit depth, colour type): $header" '[ "$header" = "0802" ]'
differ=$(compare -metric AE "$work/w.png" "$work/l.png" null: 2>&1)
check "PNG pixels differing from the Linux build's: $differ" '[ "$differ" = "0" ]'
# A plot, the Linux build's to the byte: the same pens, clipping and order.
run "--svg" 0 --headless --size 320x240 --until-scene 19 --from-scene 19 --paper A4 --svg "$work/w.svg"
"$linux" --headless --size 320x240 --until-scene 19 --from-scene 19 --paper A4 --svg "$work/l.svg"
check "an SVG like the Linux build's" 'cmp -s "$work/w.svg" "$work/l.svg"'

# --- Names outside ASCII -----------------------------------------------------
# Each name reaches the program and the file system whole, whatever the
# system's code page: the output appears under its own name (a backslash
# ends a folder's name, as on Windows), holds what the Linux build writes,
# and leaves no temporary file; a name that cannot be written names itself
# in the message.
mkdir "$work/Jürgen" "$work/中文"
while read -r option name; do
  file=$work/${name//\\//}
  run "$option $name" 0 --headless --size 64x48 --until-scene 1 "$option" "$work/$name"
  "$linux" --headless --size 64x48 --until-scene 1 "$option" "$work/linux.${name##*.}"
  case $option in
    --log) same=$(cmp -s "$file" "$work/linux.${name##*.}" && echo 0) ;;
    *) same=$(compare -metric AE "$file" "$work/linux.${name##*.}" null: 2>&1) ;;
  esac
  left=$(find "$work" -name '*.partial-*' | tr '\n' ' ')
  check "$option $name: $(ls "$(dirname "$file")" | tr '\n' ' '), differing from Linux's: ${same:-all}, left: $left" \
    '[ "$same" = 0 ] && [ -z "$left" ]'
  rm -f "$file" "$work/linux.${name##*.}"
done <<'EOF'
--png ü.png
--png ñandú.png
--png €uro.png
--contact-sheet €€.png
--png 日本.png
--png 😀.png
--log lög.txt
--log Ελληνικά.log
--png Jürgen\x.png
--log 中文/日本.log
EOF
while read -r option name; do
  run "$option $name" 1 --headless --size 64x48 --until-scene 1 "$option" "$work/$name"
  says "$option $name" "^curveshow: cannot write '$work/$name': No such file or directory$"
done <<'EOF'
--png Nö/x.png
--log 不/y.log
EOF

# --- Names that are one file to Windows ---------------------------------------
# Two outputs whose names differ only in what Windows passes over (letter
# case, "." and "..", a folder's short 8.3 name) are one file, there yet or
# not: refused as the same name given twice is, and nothing written.
mkdir -p "$work/one/longfoldername"
one_windows=$(winepath -w "$work/one" | tr -d '\r')
short=$(cd "$work/one" && wine "$probe" short longfoldername | tr -d '\r')
cd "$work/one" || exit 1
while read -r first second; do
  run "--png $first --log $second" 2 --headless --size 64x48 --until-scene 1 --png "$first" --log "$second"
  says "--png $first --log $second" "would write the same file \(see --help\)$"
  check "--png $first --log $second: left $(ls -A "$work/one" | tr '\n' ' ')" \
    '[ "$(ls -A "$work/one")" = longfoldername ] && [ -z "$(ls -A "$work/one/longfoldername")" ]'
done <<NAMES
a.png A.PNG
a.png .\\a.png
a.png longfoldername\\..\\A.png
$work/one/a.png ..\\one\\A.png
longfoldername\\x.png ${short:-no-short-name}\\X.PNG
a.png \\\\?\\$one_windows\\a.png
a.png \\\\.\\$one_windows\\A.png
NAMES
# The null device keeps nothing: any number of outputs may name it, and it
# takes what they write.
for outputs in "--log NUL" "--png NUL --log NUL" "--png nul.png --log C:\\NUL"; do
  # shellcheck disable=SC2086
  run "$outputs" 0 --headless --size 64x48 --until-scene 1 $outputs
  check "$outputs: left $(ls -A "$work/one" | tr '\n' ' ')" '[ "$(ls -A "$work/one")" = longfoldername ]'
done
cd "$work" || exit 1

# --- A file another program holds ----------------------------------------------
# A log that another program holds open (as a viewer may) cannot be replaced:
# the run fails at its last naming, and the picture it had already put in
# place is taken back, both old files as they were and nothing beside them.
# Let go, both are replaced.
mkdir "$work/held"
echo "old picture" >"$work/held/keep.png"
echo "old log" >"$work/held/busy.log"
mkfifo "$work/hold"
wine "$probe" hold "$work/held/busy.log" <"$work/hold" >"$work/held.out" &
holder=$!
exec 7>"$work/hold"
for _ in $(seq 300); do grep -q held "$work/held.out" 2>/dev/null && break; sleep 0.05; done
run "a held log" 1 --headless --size 64x48 --until-scene 1 --png "$work/held/keep.png" --log "$work/held/busy.log"
says "a held log" "^curveshow: cannot write '$work/held/busy.log': "
check "a held log: $(ls -A "$work/held" | tr '\n' ' '), keep.png holds $(head -c 20 "$work/held/keep.png")" \
  '[ "$(cat "$work/held/keep.png")" = "old picture" ] && [ "$(cat "$work/held/busy.log")" = "old log" ] &&
   [ "$(ls -A "$work/held" | tr "\n" " ")" = "busy.log keep.png " ]'
exec 7>&-
wait "$holder"
run "the log let go" 0 --headless --size 64x48 --until-scene 1 --png "$work/held/keep.png" --log "$work/held/busy.log"
check "the log let go: $(ls -A "$work/held" | tr '\n' ' '), $(head -c 20 "$work/held/busy.log")" \
  '[ "$(ls -A "$work/held" | tr "\n" " ")" = "busy.log keep.png " ] && [ "$(head -n 1 "$work/held/busy.log")" = clear ] &&
   [ "$(head -c 4 "$work/held/keep.png" | tail -c 3)" = PNG ]'

# --- The show window --------------------------------------------------------
start() {  # start ARGS... : the show in the background, and its window's look
  wine "$exe" "$@" >"$work/out" 2>"$work/err" &
  show=$!
  form=$(wine "$probe" form | tr -d '\r')
  sleep 0.5
}
pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o -E '\([0-9]+,[0-9]+,[0-9]+' | tr -d '('; }

start --log "$work/show.log"
check "a borderless tool window over the whole screen: $form" '[ "$form" = "popup tool 0 0 1024 768 1024x768" ]'
xdotool mousemove 300 200
sleep 0.2
check "the pointer is hidden while the show runs" '[ "$("$x11_probe" pointer)" = hidden ]'
import -window root "$work/shot.png"
check "scene 1's red at (768,384): $(pixel 768 384)" '[ "$(pixel 768 384)" = "255,0,0" ] && [ "$(pixel 767 383)" = "0,0,0" ]'
xdotool key Right F5 shift Home Next
sleep 0.5
# A show that has ended gives the pointer back at once, while its process
# may live two seconds more: wine waits that long for a window manager,
# which Xvfb has none of, to take the window away.
check "keys that produce no character do not stop the show" 'running && [ "$("$x11_probe" pointer)" = hidden ]'
xdotool click 1
ended "a click"
check "log: $(sed -n 3p "$work/show.log")" '[ "$(sed -n 3p "$work/show.log")" = "line 768 384 768 382 255" ]'
check "the pointer is back after the show" '[ "$("$x11_probe" pointer)" = visible ]'

start
xdotool key a
ended "key a"
start --fps
sleep 1.5
import -window root "$work/shot.png"
white=$(convert "$work/shot.png" -crop 200x40+0+0 -fill black +opaque white -format "%[fx:mean>0]" info:)
check "--fps puts its figures in the top-left corner" '[ "$white" = 1 ]'
xdotool key Escape
ended "key Escape"

start --window 320x240 --log "$work/small.log"
check "--window 320x240: $form" '[ "${form%% *}" = overlapped ] && [ "${form##* }" = 320x240 ]'
wine "$probe" close
ended "a close request (WM_CLOSE)"
check "drawn at 320x240: $(sed -n 3p "$work/small.log")" '[[ "$(sed -n 3p "$work/small.log")" == "line 240 120 "* ]]'

# Nobody stops it: it clears, and ends by itself.
wine "$exe" --window 160x120 --speed max --log "$work/end.log" --stats 2>"$work/err"
status=$?
check "the show runs to its end: status $status, $(tail -n 2 "$work/end.log" | tr '\n' ' ')" \
  '[ "$status" -eq 0 ] && [ "$(tail -n 2 "$work/end.log" | tr "\n" " ")" = "clear end " ]'
check "--stats line: $(cat "$work/err")" \
  'tr -d "\r" <"$work/err" | grep -q -x -E "stats: steps=5519542 given_up=[0-9]+ frames=[0-9]+ first_frame_ms=[0-9.]+ frame_ms_p50=[0-9.]+ frame_ms_p99=[0-9.]+ frame_ms_max=[0-9.]+ hidden_s=[0-9.]+ pauses=0 paused_battery_s=0.0 paused_power_saver_s=0.0 paused_covered_s=0.0"'

# --- As a screensaver -------------------------------------------------------
# /s: a show on every monitor (Xvfb has one). A click ends it, and so do the
# screensaver's own signs of the user coming back: a real move of the mouse,
# another window taking the focus.
wine "$probe" pointer 300 200  # where the show will measure moves from
start /s
check "/s: one borderless window above the rest, over every monitor: $form" \
  '[ "$form" = "popup tool topmost 0 0 1024 768 1024x768" ]'
import -window root "$work/shot.png"
check "/s: the monitor's show, scene 1's red at (768,384): $(pixel 768 384)" \
  '[ "$(pixel 768 384)" = "255,0,0" ] && [ "$(pixel 767 383)" = "0,0,0" ]'
check "/s: the pointer is hidden" '[ "$("$x11_probe" pointer)" = hidden ]'
# Windows sends moves that go nowhere, and a nudged desk is not a user.
wine "$probe" still
xdotool mousemove 300 200 mousemove_relative 0 0 mousemove_relative 3 -3
sleep 0.5
check "/s: a move to where the pointer is, or by 3 pixels, does not end it" \
  'running && [ "$("$x11_probe" pointer)" = hidden ]'
xdotool mousemove_relative 10 0
ended "/s: a move of the mouse by 10 pixels"
start /s
xdotool click 1
ended "/s: a click"
start /s
wine "$probe" focus
ended "/s: another window taking the focus"

# /p HWND: the preview in the settings dialog's little monitor, which the
# probe's window of 152x112 stands in for; it lives until fd 4 closes.
mkfifo "$work/dialog"
wine "$probe" parent 152 112 <"$work/dialog" >"$work/parent" &
parent=$!
exec 4>"$work/dialog"
for _ in $(seq 200); do [ -s "$work/parent" ] && break; sleep 0.05; done
read -r dialog _ < <(tr -d '\r' <"$work/parent")
wine "$exe" /p "$dialog" >"$work/out" 2>"$work/err" 4>&- &
show=$!
children=$(wine "$probe" children "$dialog" 4>&- | tr -d '\r')
check "/p: a child window filling the dialog's inside: $children" '[ "$children" = "Form1 child visible 0 0 152 112" ]'
# /c:HWND from the same dialog: the settings, in a dialog it owns, driven
# from the keyboard: the next speed, the next monitors' choice, Enter for OK.
wine reg delete 'HKCU\Software\curveshow' /f >/dev/null 2>&1
wine "$exe" "/c:$dialog" >/dev/null 2>"$work/err.c" 4>&- &
configure=$!
said=$(wine "$probe" settings owner 4>&- | tr -d '\r')
# With no window manager, the keyboard goes to the window under the pointer.
xdotool mousemove 512 384 key Down Tab Down Return
wait "$configure"
status=$?
check "/c:$dialog: exit status $status after OK, want 0" '[ "$status" -eq 0 ]'
check "/c:$dialog: a dialog owned by the dialog, on the defaults: $said" \
  '[ "$said" = "$(printf "%s\n1: the normal pace\nA show on each monitor\nThe display'"'"'s rate" "$dialog")" ]'
stored() { wine reg query 'HKCU\Software\curveshow' 2>/dev/null | tr -d '\r' | awk 'NF == 3 {print $1 "=" $3}' | sort | tr '\n' ' '; }
check "/c: OK stores the choices: $(stored)" '[ "$(stored)" = "FrameRate=0x0 Monitors=span Speed=2 " ]'
check "/p: the preview plays on" running
exec 4>&-  # the dialog closes
for _ in $(seq 200); do grep -q destroyed "$work/parent" && break; sleep 0.05; done
for _ in $(seq 20); do running || break; sleep 0.05; done
check "/p: the preview is gone within a second of its dialog" '! running'
ended "/p: the preview, when its dialog went"
wait "$parent"
parent=

# Wine draws no child window whose parent belongs to another program, so the
# picture is looked at with the desktop as the parent, which wine shows like
# any window of its own: the preview fills the parent's inside and plays
# there, and leaves input and pointer to the parent.
start /p "$(wine "$probe" desktop | tr -d '\r')"
check "/p on the desktop: a window filling it: $form" '[ "$form" = "overlapped 0 0 1024 768 1024x768" ]'
import -window root "$work/shot.png"
check "/p on the desktop: scene 1's red at (768,384): $(pixel 768 384)" \
  '[ "$(pixel 768 384)" = "255,0,0" ] && [ "$(pixel 767 383)" = "0,0,0" ]'
xdotool mousemove 200 100 click 1 key a
sleep 0.3
import -window root "$work/shot.png"
sleep 1  # longer than any pause of the show
import -window root "$work/later.png"
changed=$(compare -metric AE "$work/shot.png" "$work/later.png" null: 2>&1)
check "/p: the pointer stays, and clicks and keys are the parent's: $changed pixels changed in a second" \
  '[ "$changed" != 0 ] && [ "$("$x11_probe" pointer)" = visible ]'
wine "$probe" close
ended "/p: a close request"

run "/p with no such window" 1 /p 999999999
says "/p with no such window" "^curveshow: no preview window 999999999 to draw in$"

# --- The screensaver's settings and its runs ---------------------------------
# HKCU\Software\curveshow, as the dialog writes it and /s and /p read it.
settings_dialog() {  # settings_dialog KEYS... : /c, its lists' choices in $said, then the keys
  wine "$exe" /c >/dev/null 2>&1 &
  local configure=$!
  said=$(wine "$probe" settings | tr -d '\r')
  xdotool mousemove 512 384 key "$@"
  wait "$configure"
  local status=$?
  [ "$status" -eq 0 ] && pass || fail "/c then $*: exit status $status, want 0"
}
settings_dialog Down Tab Down Tab Down Escape
check "/c: Cancel stores nothing: $(stored)" '[ "$(stored)" = "FrameRate=0x0 Monitors=span Speed=2 " ]'
settings_dialog alt+d Return
check "/c: Defaults, then OK: $(stored)" '[ "$(stored)" = "FrameRate=0x0 Monitors=each Speed=1 " ]'
wine reg delete 'HKCU\Software\curveshow' /f >/dev/null 2>&1
settings_dialog Escape
check "/c: Cancel with nothing stored creates nothing: $(stored)" '[ -z "$(stored)" ]'

# Bad stored values are read as their defaults, and the others still count.
for bad in "Speed REG_DWORD 4" "Speed REG_SZ fast" "FrameRate REG_DWORD 5" "FrameRate REG_SZ 60" \
           "Monitors REG_SZ left"; do
  read -r name type value <<<"$bad"
  wine reg delete 'HKCU\Software\curveshow' /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\curveshow' /v Monitors /t REG_SZ /d primary /f >/dev/null
  wine reg add 'HKCU\Software\curveshow' /v "$name" /t "$type" /d "$value" /f >/dev/null
  settings_dialog Return
  want="FrameRate=0x0 Monitors=primary Speed=1 "
  [ "$name" = Monitors ] && want="FrameRate=0x0 Monitors=each Speed=1 "
  check "stored $name=$value ($type) is read as its default: $(stored)" '[ "$(stored)" = "$want" ]'
done

# /s plays on after the show's end, until the user comes back. At 'max' the
# whole show takes as long as a plain run does here; /s outlives it.
wine reg delete 'HKCU\Software\curveshow' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\curveshow' /v Speed /t REG_SZ /d max /f >/dev/null
wine reg add 'HKCU\Software\curveshow' /v FrameRate /t REG_DWORD /d 5 /f >/dev/null  # bad: ignored
began=$(date +%s%N)
wine "$exe" --speed max --monitors each >/dev/null 2>&1
show_ms=$(( ($(date +%s%N) - began) / 1000000 ))
wine "$probe" pointer 300 200
start /s
sleep "$(( show_ms / 1000 + 3 ))"
check "/s at Speed=max: still running $(( show_ms / 1000 + 3 )) s in, after a whole show of ${show_ms} ms" running
# Monitors changing: the window is laid over the desktop again and the
# shows start afresh; the screensaver goes on and still ends on input.
wine "$probe" displaychange
sleep 0.5
import -window root "$work/shot.png"
sleep 0.5
import -window root "$work/later.png"
changed=$(compare -metric AE "$work/shot.png" "$work/later.png" null: 2>&1)
form=$(wine "$probe" form | tr -d '\r')
check "/s: after a display change, still running over the screen and drawing: $form, $changed pixels changed" \
  'running && [ "$changed" != 0 ] && [ "$form" = "popup tool topmost 0 0 1024 768 1024x768" ]'
xdotool click 1
ended "/s at Speed=max: a click"
wine reg delete 'HKCU\Software\curveshow' /f >/dev/null 2>&1

# What wine shows of the display's power: the calls the program makes, seen
# through wine's relay trace of them.
relay() {  # relay FUNCTIONS ARGS... : the program, those calls traced into $work/relay
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d "$1" /f >/dev/null
  shift
  WINEDEBUG=+relay wine "$exe" "$@" >/dev/null 2>"$work/relay" &
  show=$!
  wine "$probe" form >/dev/null
  sleep 0.5
}
calls() { tr -d '\r' <"$work/relay" | grep -o -E "$1" | tr '\n' ' '; }
execution='SetThreadExecutionState\([0-9a-f]+\)'
relay kernel32.SetThreadExecutionState
xdotool key a
ended "the plain show, traced"
check "the plain show keeps the display awake, and lets go at its end: $(calls "$execution")" \
  '[ "$(calls "$execution")" = "SetThreadExecutionState(80000002) SetThreadExecutionState(80000000) " ]'
for saver in /s --loop; do
  wine "$probe" pointer 300 200
  relay kernel32.SetThreadExecutionState "$saver"
  xdotool click 1
  ended "$saver, traced"
  check "$saver lets the display sleep: $(calls "$execution")" '[ -z "$(calls "$execution")" ]'
done
# Windows asking a saving screensaver to start the screensaver: swallowed,
# never handed to the default handling; the plain show hands it on.
for run in /s "--window 320x240"; do
  wine "$probe" pointer 300 200
  relay user32.DefWindowProcW $run
  wine "$probe" screensave >/dev/null
  wine "$probe" close
  ended "$run, asked to start the screensaver"
  handed=$(calls 'DefWindowProcW\([0-9a-f]+,00000112,0000f140')
  if [ "$run" = /s ]; then
    check "/s swallows SC_SCREENSAVE: $handed" '[ -z "$handed" ]'
  else
    check "the plain show hands SC_SCREENSAVE on: $handed" '[ -n "$handed" ]'
  fi
done
wine reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null 2>&1

# Minimised, nobody sees it: that time is counted as hidden.
wine "$exe" --window 320x240 --stats >"$work/out" 2>"$work/err.crlf" &
show=$!
wine "$probe" form >/dev/null
wine "$probe" minimise
sleep 2
wine "$probe" restore
sleep 0.3
wine "$probe" close
ended "a minimised and restored window"
hidden=$(tr -d '\r' <"$work/err.crlf" | grep -o -E 'hidden_s=[0-9.]+' | cut -d= -f2)
check "minimised for 2 s: hidden_s=$hidden" 'awk -v h="${hidden:-0}" "BEGIN {exit !(h >= 1.5 && h <= 3)}"'

# A console's Ctrl-C (wine makes one of SIGINT on the program's terminal)
# ends the show with its stats, at once even while the window is minimised,
# when the show only looks at its window once a second: the wait is cut
# short. How soon, wine's trace of the two calls tells by its own clock: the
# request being set, and the pointer given back as the show ends.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'kernel32.SetEvent;user32.ShowCursor' /f >/dev/null
WINEDEBUG=+timestamp,+relay /usr/bin/python3 - "$work/err.crlf" "$work/console.pid" wine "$exe" --window 320x240 --stats <<'EOF' &
import os, pty, sys
err, pid_file, argv = sys.argv[1], sys.argv[2], sys.argv[3:]
pid, terminal = pty.fork()
if pid == 0:
    os.dup2(os.open(err, os.O_WRONLY | os.O_CREAT | os.O_TRUNC), 2)
    os.execvp(argv[0], argv)
with open(pid_file, "w") as f:
    f.write(str(pid))
while True:
    try:
        if not os.read(terminal, 65536):
            break
    except OSError:
        break
sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))
EOF
show=$!
wine "$probe" form >/dev/null
wine "$probe" minimise
sleep 1.5
kill -INT "$(cat "$work/console.pid")"
ended "Ctrl-C at the console, minimised"
wine reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null 2>&1
tr -d '\r' <"$work/err.crlf" >"$work/err"
check "Ctrl-C: the stats line: $(grep "^stats:" "$work/err")" 'grep -q "^stats: steps=" "$work/err"'
waited=$(awk -F: '/Call KERNEL32.SetEvent/ && !set {set = $1} /Call user32.ShowCursor\(00000001\)/ && set {print int(($1 - set) * 1000); exit}' "$work/err")
check "Ctrl-C while minimised: the show ended ${waited:-never} ms after it" '[ -n "$waited" ] && [ "$waited" -lt 250 ]'

# Under a window manager (openbox) the show's window takes the keyboard: a
# key ends it, the plain show and the screensaver alike.
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
start
xdotool key a
ended "under openbox: the plain show, ended by a key"
wine "$probe" pointer 300 200
start /s
xdotool key a
ended "under openbox: /s, ended by a key"
kill "$wm"
wait "$wm" 2>/dev/null
wm=

# --- No console: messages in a box ------------------------------------------
# 'start /unix' gives the program no standard handles, as Explorer does.
box() {  # [program=FILE] box WANT_STATUS ARGS... : what the box said is in $said
  local want=$1
  shift
  wine start /wait /unix "${program:-$exe}" "$@" >/dev/null 2>&1 &
  local starter=$!
  said=$(wine "$probe" ${box_probe:-messagebox} | tr -d '\r')
  # a box the probe cannot find would wait for its OK for ever
  [ -n "$said" ] || { sleep 1; kill -0 "$starter" 2>/dev/null && wineserver -k; }
  wait "$starter"
  local status=$?
  [ "$status" -eq "$want" ] && pass || fail "$* without a console: exit status $status, want $want"
}
box 3 --headless --size 1x480 --log -
check "the fault in a box: $said" '[ "$said" = "curveshow: run-time fault in scene 5, step 1: division by zero" ]'
box 0 --version
check "--version in a box: $said" '[ "$said" = "curveshow 1.00.0003" ]'
# --help is long: a box of fixed-width text that fits the screen, and
# scrolls, rather than a message box taller than the screen.
box_probe="messagebox size" box 0 --help
read -r w h x y < <(sed -n 1p <<<"$said" | tr 'x+' '  ')
check "--help in a box on the 1024x768 screen: ${w}x${h}+${x}+${y}" \
  '[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1024 ] && [ $((y + h)) -le 768 ]'
wine "$exe" --help | tr -d '\r' >"$work/help"
check "--help in the box, whole: $(sed -n 2p <<<"$said") ... $(tail -n 1 <<<"$said")" \
  '[ "$(sed 1d <<<"$said")" = "$(cat "$work/help")" ]'
# From a folder whose name is outside ASCII, the second copy is started
# from there too.
cp "$exe" "$work/Jürgen/curveshow.exe"
program="$work/Jürgen/curveshow.exe" box 0 --version
check "from a folder named Jürgen, --version in a box: $said" '[ "$said" = "curveshow 1.00.0003" ]'
box 1 --headless --size 64x48 --until-scene 1 --png "$work/Nö/日本.png"
check "a name outside ASCII in a box: $said" \
  '[ "$said" = "curveshow: cannot write '"'$work/Nö/日本.png'"': No such file or directory" ]'
box 2 /x
check "an unknown screensaver argument in a box: $said" \
  '[ "$said" = "curveshow: unknown screensaver argument '"'/x'"' (want /s, /p HWND, /c or /a) (see --help)" ]'

# The screensaver file, started with nothing, as Windows does to ask for its
# settings: the settings box, and status 0 once it is dismissed.
cmake --install "$build" --prefix "$work/installed" >/dev/null
check "curveshow.scr beside curveshow.exe, built and installed, is the same program" \
  'cmp -s "$exe" "$build/curveshow.scr" && cmp -s "$exe" "$work/installed/bin/curveshow.scr" &&
   cmp -s "$exe" "$work/installed/bin/curveshow.exe"'
wine start /wait /unix "$build/curveshow.scr" >/dev/null 2>&1 &
configure=$!
said=$(wine "$probe" settings | tr -d '\r')
xdotool mousemove 512 384 key Escape
wait "$configure"
status=$?
check "curveshow.scr with nothing: the settings, status $status after Esc: $said" \
  '[ "$status" -eq 0 ] && [ "$(sed -n 1p <<<"$said")" = "1: the normal pace" ]'

# The show itself, started that way, plays as ever and says nothing.
wine start /wait /unix "$exe" >/dev/null 2>&1 &
show=$!
form=$(wine "$probe" form | tr -d '\r')
check "the show without a console: $form" '[ "$form" = "popup tool 0 0 1024 768 1024x768" ]'
sleep 0.5
xdotool key a
ended "the show without a console, ended by a key"

# --- The zip: unpacked, the program runs from its folder ----------------------
zip=$(ls "$build"/curveshow-*-win64.zip 2>/dev/null | head -n 1)
if [ -n "$zip" ]; then
  unzip -q "$zip" -d "$work/zip"
  name=$(basename "$zip" .zip)
  held=$(cd "$work/zip" && find . -type f | sort | tr '\n' ' ')
  check "the zip holds one folder with the program, the screensaver and two texts: $held" \
    '[ "$held" = "./$name/LICENSE.txt ./$name/README.txt ./$name/curveshow.exe ./$name/curveshow.scr " ] &&
     cmp -s "$work/zip/$name/curveshow.exe" "$work/zip/$name/curveshow.scr"'
  said=$(cd "$work/zip/$name" && wine ./curveshow.exe --version 2>/dev/null | tr -d '\r')
  version=${name#curveshow-}
  check "curveshow.exe --version from the unpacked zip: $said, want curveshow ${version%-win64}" \
    '[ "$said" = "curveshow ${version%-win64}" ]'
  # Notepad before Windows 10 shows Unix line ends as one long line.
  check "README.txt says how to install the .scr, in Windows line ends" \
    'grep -q "right-click" "$work/zip/$name/README.txt" && grep -q "choose Install" "$work/zip/$name/README.txt" &&
     ! grep -q -v $'"'"'\r$'"'"' "$work/zip/$name/README.txt" && grep -q "MIT" "$work/zip/$name/LICENSE.txt"'
else
  fail "no zip in $build (scripts/build-windows makes it)"
fi

# --- The installer, on a fresh wine prefix ------------------------------------
# A user who had another screensaver: silent install, the show from the
# installed .scr, silent uninstall, and the other screensaver back.
setup=$build/curveshow-setup.exe
if [ -f "$setup" ]; then
  wineserver -k 2>/dev/null
  export WINEPREFIX=$work/fresh
  wineboot -i >/dev/null 2>&1
  desktop_key='HKCU\Control Panel\Desktop'
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\curveshow'
  value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v {print $3}'; }
  wine reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d 'C:\windows\system32\other.scr' /f >/dev/null
  wine reg add "$desktop_key" /v ScreenSaveActive /t REG_SZ /d 0 /f >/dev/null
  # quietly COMMAND... : runs it, counting the top-level windows shown on
  # the screen meanwhile into $work/shown (a silent setup shows none)
  # (windows already shown before it, such as wine's own, do not count)
  quietly() {
    local watcher
    : >"$work/seen"
    xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | sort -u >"$work/before"
    while :; do xdotool search --onlyvisible --maxdepth 1 --name '' >>"$work/seen" 2>/dev/null; sleep 0.05; done &
    watcher=$!
    "$@"
    local status=$?
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    sort -u "$work/seen" | comm -23 - "$work/before" >"$work/shown"
    for window in $(cat "$work/shown"); do echo "shown: $(xwininfo -id "$window" 2>/dev/null | grep -m1 'xwininfo:')"; done
    return $status
  }
  temp_before=$(cd "$WINEPREFIX/drive_c" && find users/*/Temp windows/temp 2>/dev/null | sort)
  quietly wine "$setup" /S
  status=$?
  check "setup /S shows no window: $(wc -l <"$work/shown") shown" '[ ! -s "$work/shown" ]'
  system32=$WINEPREFIX/drive_c/windows/system32
  programs="$WINEPREFIX/drive_c/Program Files/curveshow"
  check "setup /S: status $status; $(ls "$programs" 2>&1 | tr '\n' ' ')" \
    '[ "$status" -eq 0 ] && cmp -s "$exe" "$system32/curveshow.scr" && cmp -s "$exe" "$programs/curveshow.exe" &&
     [ -f "$programs/uninstall.exe" ]'
  check "setup /S: curveshow is the screensaver: $(value "$desktop_key" SCRNSAVE.EXE), $(value "$desktop_key" ScreenSaveActive)" \
    '[ "$(value "$desktop_key" SCRNSAVE.EXE)" = "C:\windows\system32\curveshow.scr" ] &&
     [ "$(value "$desktop_key" ScreenSaveActive)" = 1 ]'
  check "setup /S: an Apps entry: $(value "$uninstall_key" DisplayName) $(value "$uninstall_key" DisplayVersion)" \
    '[ "$(value "$uninstall_key" DisplayName)" = curveshow ] && [ "$(value "$uninstall_key" DisplayVersion)" = 1.00.0003 ] &&
     [ -n "$(value "$uninstall_key" UninstallString)" ]'
  wine "$probe" pointer 300 200
  exe='C:\windows\system32\curveshow.scr' start /s
  import -window root "$work/shot.png"
  check "the installed .scr, /s: $form, $(pixel 768 384)" \
    '[ "$form" = "popup tool topmost 0 0 1024 768 1024x768" ] && [ "$(pixel 768 384)" = "255,0,0" ]'
  xdotool click 1
  ended "the installed .scr, /s: a click"
  # The uninstaller runs from a copy of itself, and returns at once.
  waited_out() { wine 'C:\Program Files\curveshow\uninstall.exe' /S; for _ in $(seq 100); do [ -e "$programs" ] || break; sleep 0.2; done; }
  quietly waited_out
  check "uninstall /S shows no window: $(wc -l <"$work/shown") shown" '[ ! -s "$work/shown" ]'
  # The uninstaller's copy of itself is removed by a hidden command once it
  # has exited, a second or two later.
  for _ in $(seq 50); do
    temp_now=$(cd "$WINEPREFIX/drive_c" && find users/*/Temp windows/temp 2>/dev/null | sort)
    [ -z "$(comm -13 <(echo "$temp_before") <(echo "$temp_now"))" ] && break
    sleep 0.2
  done
  check "setup and uninstall leave nothing in the temporary folders: $(comm -13 <(echo "$temp_before") <(echo "$temp_now") | tr '\n' ' ')" \
    '[ -z "$(comm -13 <(echo "$temp_before") <(echo "$temp_now"))" ]'
  check "uninstall /S: the files are gone: $(ls "$programs" "$system32/curveshow.scr" 2>/dev/null | tr '\n' ' ')" \
    '[ ! -e "$programs" ] && [ ! -e "$system32/curveshow.scr" ]'
  check "uninstall /S: the keys are gone" \
    '! wine reg query "$uninstall_key" >/dev/null 2>&1 && ! wine reg query "HKCU\Software\curveshow" >/dev/null 2>&1'
  check "uninstall /S: the screensaver before is back: $(value "$desktop_key" SCRNSAVE.EXE), $(value "$desktop_key" ScreenSaveActive)" \
    '[ "$(value "$desktop_key" SCRNSAVE.EXE)" = "C:\windows\system32\other.scr" ] &&
     [ "$(value "$desktop_key" ScreenSaveActive)" = 0 ]'

  # Through its pages by keyboard, as a user who keeps their screensaver:
  # the licence (I Agree), "Use curveshow as my screen saver" unticked,
  # Install, Close. The program is installed; the screensaver stays.
  openbox >/dev/null 2>&1 &
  wm=$!
  wine "$setup" &
  installer=$!
  window=$(timeout 30 xdotool search --sync --name '^curveshow Setup: License Agreement$' | head -n 1)
  check "the installer opens on its licence" '[ -n "$window" ]'
  # one page, one key or two; a loaded machine may take a moment to turn it
  page() { timeout 15 xdotool search --sync --name "^curveshow Setup: $1\$" >/dev/null; }
  xdotool key alt+a
  page "Installation Options" && xdotool key Down space alt+n
  page "Installation Folder" && xdotool key Return
  page "Completed" && xdotool key Return
  for _ in $(seq 100); do kill -0 "$installer" 2>/dev/null || break; sleep 0.2; done
  check "setup by hand, the screensaver unticked: the program installed, the screensaver still $(value "$desktop_key" SCRNSAVE.EXE)" \
    'cmp -s "$exe" "$programs/curveshow.exe" && cmp -s "$exe" "$system32/curveshow.scr" &&
     [ "$(value "$desktop_key" SCRNSAVE.EXE)" = "C:\windows\system32\other.scr" ]'
  kill "$installer" "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  wm=
  wine 'C:\Program Files\curveshow\uninstall.exe' /S
  for _ in $(seq 100); do [ -e "$programs" ] || break; sleep 0.2; done
  check "uninstall /S after setup by hand: the files are gone, the screensaver still $(value "$desktop_key" SCRNSAVE.EXE)" \
    '[ ! -e "$programs" ] && [ ! -e "$system32/curveshow.scr" ] &&
     [ "$(value "$desktop_key" SCRNSAVE.EXE)" = "C:\windows\system32\other.scr" ]'
  wineserver -k 2>/dev/null
  export WINEPREFIX=$build/wine
else
  fail "no installer at $setup (scripts/build-windows makes it)"
fi

# On battery (last: wine's processes first started inside the private mount
# namespace below outlive it, and a case after it ran slower: the console's
# Ctrl-C then took 1.7 s to end the show): wine answers GetSystemPowerStatus
# from the kernel's supplies,
# so a folder of the test's own put over /sys/class/power_supply stands in
# for them. The show asked to pause on battery stands still after its first
# frame there (at most 1,000 steps, at 50 frames a second or more); started
# on mains it plays, stands still keeping its picture once the mains goes
# (Windows says so with WM_POWERBROADCAST), and plays again once it is back.
. "$here/../support/power_supplies.sh"
supplies=$work/supplies
mains() {  # mains 0|1 : the AC adapter offline or online, the battery so
  supply "$supplies" AC Mains online="$1"
  supply "$supplies" BAT0 Battery status="$([ "$1" = 1 ] && echo Charging || echo Discharging)" capacity=50
}
power_stats() { tr -d '\r' <"$work/err.crlf" | grep -o -E "$1=[0-9.]+" | cut -d= -f2; }
mains 0
status=$("${with_supplies[@]}" "$supplies" wine "$probe" power | tr -d '\r')
check "wine reads the supplies: AC offline, discharging: '$status'" '[ "${status%% *}" = 0 ]'
"${with_supplies[@]}" "$supplies" wine "$exe" --window 320x240 --on-battery pause --stats >"$work/out" 2>"$work/err.crlf" &
show=$!
wine "$probe" form >/dev/null
sleep 2
wine "$probe" close
ended "started on battery"
check "started on battery, it stands still: $(tr -d '\r' <"$work/err.crlf")" \
  '[ "$(power_stats steps)" -le 1000 ] && awk -v p="$(power_stats paused_battery_s)" "BEGIN {exit !(p >= 1.5)}"'

mains 1
"${with_supplies[@]}" "$supplies" wine "$exe" --window 320x240 --on-battery pause --stats >"$work/out" 2>"$work/err.crlf" &
show=$!
wine "$probe" form >/dev/null
sleep 1
mains 0
wine "$probe" powerchange
sleep 0.5
import -window root "$work/paused.png"
sleep 1
import -window root "$work/still.png"
mains 1
wine "$probe" powerchange
sleep 1
import -window root "$work/again.png"
wine "$probe" close
ended "on mains, then on battery, then on mains again"
differ() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }
lit=$(convert "$work/paused.png" -format "%[fx:mean>0]" info:)
check "on battery the picture stays, not black: $(differ paused still) pixels changed, lit $lit" \
  '[ "$(differ paused still)" = 0 ] && [ "$lit" = 1 ]'
check "on mains again it draws: $(differ still again) pixels changed" '[ "$(differ still again)" != 0 ]'
check "one pause on battery: $(tr -d '\r' <"$work/err.crlf")" \
  '[ "$(power_stats pauses)" = 1 ] && awk -v p="$(power_stats paused_battery_s)" "BEGIN {exit !(p >= 1 && p <= 5)}"'

no_leftovers "after every run"
report
