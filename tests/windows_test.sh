#!/usr/bin/env bash
# The Windows program under wine: its file as Windows sees it, the command
# line, the draw-call log against the same pinned hashes as the Linux build,
# PNGs through WIC, the show window on an Xvfb screen, the screensaver's
# arguments, and the message box that stands in for a console.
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
work=$(mktemp -d)
. "$here/harness.sh"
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
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
cleanup() {
  [ -n "${show:-}" ] && kill "$show" 2>/dev/null
  [ -n "${parent:-}" ] && kill "$parent" 2>/dev/null
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || { echo "windows_test.sh: cannot make a wine prefix"; exit 1; }
fi

# --- The file: version record, a GUI program, and no DLL beside it ----------
pe=$(/usr/bin/python3 - "$exe" <<'EOF'
import sys, pefile
pe = pefile.PE(sys.argv[1])
strings = {}
for info in getattr(pe, "FileInfo", []):
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
fixed = pe.VS_FIXEDFILEINFO[0]
def quad(ms, ls): return "%d.%d.%d.%d" % (ms >> 16, ms & 0xffff, ls >> 16, ls & 0xffff)
print("file", strings.get("FileVersion"), quad(fixed.FileVersionMS, fixed.FileVersionLS))
print("product", strings.get("ProductVersion"), quad(fixed.ProductVersionMS, fixed.ProductVersionLS),
      strings.get("ProductName"))
print("description", bool(strings.get("FileDescription")))
print("subsystem", pe.OPTIONAL_HEADER.Subsystem)
print("dlls", " ".join(sorted(e.dll.decode().lower() for e in pe.DIRECTORY_ENTRY_IMPORT)))
EOF
)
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
run "--record" 1 --headless --size 64x48 --record "$work/v.mp4"
says "--record" 'not available in this build'
check "no video left: $(ls "$work")" '[ -z "$(ls "$work" | grep v.mp4)" ]'

# The whole log, streamed through standard output, against the hashes the
# Linux build is pinned to (tests/cli_test.sh holds them).
for size in 640x480 1920x1080; do
  read -r lines sum < <(awk -v s="$size" '$1 == "check_log" && $2 == s {print $3, $4}' "$here/cli_test.sh")
  wine "$exe" --headless --size "$size" --log - >"$work/g.log"
  got_lines=$(wc -l <"$work/g.log")
  got=$(sha256sum "$work/g.log" | cut -d' ' -f1)
  rm -f "$work/g.log"
  check "$size log: $got_lines lines, sha256 $got; want $lines, $sum" \
    '[ -n "$sum" ] && [ "$got" = "$sum" ] && [ "$got_lines" = "$lines" ]'
done

# The bits of the show's arithmetic, as on every processor (tests/trig_digest_test.cpp).
digest=$(wine "$build/trig_digest.exe" 2>&1 | tr -d '\r')
check "trig_digest.exe: $(tr '\n' ' ' <<<"$digest")" '[ "$(tail -n 1 <<<"$digest")" = "3 passed, 0 failed" ]'

# A PNG through WIC: 8-bit RGB, and the same pixels as the Linux build's.
run "--png" 0 --headless --size 640x480 --until-scene 7 --png "$work/w.png"
"$linux" --headless --size 640x480 --until-scene 7 --png "$work/l.png"
header=$(od -An -tx1 -j 24 -N 2 "$work/w.png" | tr -d ' ')
check "PNG header (bit depth, colour type): $header" '[ "$header" = "0802" ]'
differ=$(compare -metric AE "$work/w.png" "$work/l.png" null: 2>&1)
check "PNG pixels differing from the Linux build's: $differ" '[ "$differ" = "0" ]'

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
  'tr -d "\r" <"$work/err" | grep -q -x -E "stats: steps=5519542 frames=[0-9]+ first_frame_ms=[0-9.]+ frame_ms_p50=[0-9.]+ frame_ms_p99=[0-9.]+ frame_ms_max=[0-9.]+ hidden_s=[0-9.]+"'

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
# /c:HWND from the same dialog: a box of its own, the show's version in it.
wine "$exe" "/c:$dialog" >/dev/null 2>"$work/err.c" 4>&- &
configure=$!
said=$(wine "$probe" messagebox owner 4>&- | tr -d '\r')
wait "$configure"
status=$?
check "/c:$dialog: exit status $status when the box is dismissed, want 0" '[ "$status" -eq 0 ]'
check "/c:$dialog: a box owned by the dialog: $said" \
  '[ "$said" = "$(printf "%s\nThe curve show has no settings to change.\n\nVersion 1.00.0003" "$dialog")" ]'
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

# --- No console: messages in a box ------------------------------------------
# 'start /unix' gives the program no standard handles, as Explorer does.
box() {  # [program=FILE] box WANT_STATUS ARGS... : what the box said is in $said
  local want=$1
  shift
  wine start /wait /unix "${program:-$exe}" "$@" >/dev/null 2>&1 &
  local starter=$!
  said=$(wine "$probe" messagebox | tr -d '\r')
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
box 2 /x
check "an unknown screensaver argument in a box: $said" \
  '[ "$said" = "curveshow: unknown screensaver argument '"'/x'"' (want /s, /p HWND, /c or /a) (see --help)" ]'

# The screensaver file, started with nothing, as Windows does to ask for its
# settings: the settings box, and status 0 once it is dismissed.
cmake --install "$build" --prefix "$work/installed" >/dev/null
check "curveshow.scr beside curveshow.exe, built and installed, is the same program" \
  'cmp -s "$exe" "$build/curveshow.scr" && cmp -s "$exe" "$work/installed/bin/curveshow.scr" &&
   cmp -s "$exe" "$work/installed/bin/curveshow.exe"'
program=$build/curveshow.scr box 0
check "curveshow.scr with nothing: $said" \
  '[ "$said" = "$(printf "The curve show has no settings to change.\n\nVersion 1.00.0003")" ]'

# The show itself, started that way, plays as ever and says nothing.
wine start /wait /unix "$exe" >/dev/null 2>&1 &
show=$!
form=$(wine "$probe" form | tr -d '\r')
check "the show without a console: $form" '[ "$form" = "popup tool 0 0 1024 768 1024x768" ]'
sleep 0.5
xdotool key a
ended "the show without a console, ended by a key"

no_leftovers "after every run"
report
