#!/usr/bin/env bash
# The show on a real Wayland compositor with no X server: a headless sway
# (pixman, no input devices, a private runtime folder), checked with the
# compositor's own view of its windows (swaymsg), screenshots (grim) and keys
# typed through a virtual keyboard (wtype). sway refuses to run as root, so
# as root the compositor, the tools and the program run as a user made here.
# The connect group needs no compositor: sockets that never answer, and one
# row beside an X server (Xvfb).
# Usage: wayland_test.sh GROUP PROGRAM
# Groups: fullscreen, keys, loop, screens, hidden, lost, click, connect,
# wallpaper, layers, power, outputs.
set -u
group=$1
. "$(dirname "$0")/../support/harness.sh"
chmod 755 "$work"  # the user below works in it

. "$(dirname "$0")/../support/sway_user.sh"
runtime=$work/runtime
mkdir -m 700 "$runtime" "$work/out.d"
chown "$user" "$runtime" "$work/out.d"
# The program is copied where that user can read it, with the sanitizers'
# suppressions if a sanitized build names them.
cp "$2" "$work/curveshow.bin"
sanitizer_env=()
for name in LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS; do
  value=${!name:-}
  if [[ $value =~ suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[1]}" "$work/"
    value=${value/"${BASH_REMATCH[1]}"/$work/$(basename "${BASH_REMATCH[1]}")}
  fi
  [ -n "$value" ] && sanitizer_env+=("$name=$value")
done
chmod -R a+rX "$work"/curveshow.bin "$work"/*.supp 2>/dev/null

# as ENV... COMMAND... : runs it as the user, in the compositor's environment only
as() { "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime" "$@"; }
wl() { as WAYLAND_DISPLAY="$display" SWAYSOCK="$swaysock" "$@"; }
cat >"$work/curveshow" <<EOF
#!/usr/bin/env bash
exec ${as_user[*]} env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="\${XDG_RUNTIME_DIR-$runtime}" \
  \${WAYLAND_DISPLAY+WAYLAND_DISPLAY=\$WAYLAND_DISPLAY} \${DISPLAY+DISPLAY=\$DISPLAY} ${sanitizer_env[*]} \
  \${WAYLAND_DEBUG+WAYLAND_DEBUG=\$WAYLAND_DEBUG} \${CURVESHOW_WAYLAND_HIDE+CURVESHOW_WAYLAND_HIDE=\$CURVESHOW_WAYLAND_HIDE} \
  \${DBUS_SYSTEM_BUS_ADDRESS+DBUS_SYSTEM_BUS_ADDRESS=\$DBUS_SYSTEM_BUS_ADDRESS} \
  "$work/curveshow.bin" "\$@"
EOF
chmod 755 "$work/curveshow"
prog=$work/curveshow
out=$work/out.d

# The compositor: one 1024x768 output; the show's centre is (512, 384) and
# scene 1's first segment starts at (768, 384). Scene 1 lasts about ten
# seconds: the screenshots are taken at a quarter of the pace, so that a
# loaded machine (or a sanitized build) still finds scene 1 on the screen.
cat >"$work/sway.conf" <<'EOF'
output HEADLESS-1 mode 1024x768 position 0 0
default_border none
xwayland disable
EOF
chmod 644 "$work/sway.conf"
start_sway() {
  # Started directly, not through a function, so that $! is the process
  # itself (the background ones are ended by it, and hold no test output).
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  sway=$!
  local _
  for _ in $(seq 100); do
    swaysock=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n 1)
    display=$(cd "$runtime" && ls wayland-? 2>/dev/null | head -n 1)
    [ -n "$swaysock" ] && [ -n "$display" ] && wl swaymsg -t get_version >/dev/null 2>&1 && break
    sleep 0.1
  done
  [ -n "$display" ] || { echo "sway did not start: $(cat "$work/sway.log")"; exit 1; }
  # A keyboard on the seat from the start: headless sway has none until a
  # virtual one comes, and a client gets the keys of one only once it
  # listens to the seat's keyboard.
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$display" \
    wtype -s 3600000 >/dev/null 2>&1 &
  holder=$!
  sleep 0.3
}
cleanup() {
  [ -n "${show:-}" ] && kill "$show" 2>/dev/null
  declare -F stop_power_bus >/dev/null && stop_power_bus
  [ -n "${vnc:-}" ] && kill "$vnc" 2>/dev/null
  [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null
  [ -n "${sway:-}" ] && kill "$sway" 2>/dev/null
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null
  [ -n "${relay:-}" ] && kill "$relay" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
# no X server, and no other compositor or runtime folder than ours
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR

# views: what sway says of our windows, one line each:
# "fullscreen_mode x y width height inhibit_idle output-of-workspace"
views() {
  wl swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, output):
    if node.get("type") == "output":
        output = node["name"]
    if node.get("app_id") == "curveshow":
        r = node["rect"]
        print(node.get("fullscreen_mode"), r["x"], r["y"], r["width"], r["height"],
              str(node.get("inhibit_idle")).lower(), output)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, output)
walk(json.load(sys.stdin), None)'
}
# start ARGS... : starts the show and waits for its window (or windows)
start() {
  WAYLAND_DISPLAY=$display "$prog" "$@" >"$work/out" 2>"$work/err" &
  show=$!
  local _
  for _ in $(seq 100); do [ -n "$(views)" ] && break; sleep 0.1; done
  [ -n "$(views)" ] || fail "no window appeared: $(cat "$work/err")"
  sleep 0.5
}
# stopped NAME SIGNAL : the show ends within a second of the signal, with
# status 0 and nothing said
stopped() {
  kill -"$2" "$show"
  local _
  for _ in $(seq 20); do running || break; sleep 0.05; done
  if running; then
    fail "$1: still running a second after SIG$2"
    kill -KILL "$show"
    wait "$show"
    show=
    return
  fi
  ended "$1" 0
  [ ! -s "$work/err" ] && pass || fail "$1: said $(cat "$work/err")"
}
shot() { wl grim "$@" "$out/shot.png" && cp "$out/shot.png" "$work/shot.png"; }
pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o -E '\([0-9]+,[0-9]+,[0-9]+' | tr -d '('; }
size() { identify -format '%wx%h' "$work/shot.png"; }
# first_red LOG: where scene 1's first segment starts, "x y"
first_red() { awk '$1 == "line" && $6 == 255 {print $2, $3; exit}' "$1"; }

# Headless sway's seat has no pointer; wayvnc's virtual pointer gives it
# one, moved and clicked through the VNC protocol on loopback, over the
# first output.
start_vnc() {
  command -v wayvnc >/dev/null || { echo "wayvnc is not installed"; exit 1; }
  port=$((5900 + RANDOM % 1000))
  "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$display" \
    wayvnc 127.0.0.1 "$port" >"$work/vnc.log" 2>&1 &
  vnc=$!
}
# vnc_pointer X,Y,BUTTONS... : the pointer moved there, with those buttons down
vnc_pointer() {
  python3 - "$port" "$@" <<'EOF'
import socket, struct, sys, time
port, moves = int(sys.argv[1]), sys.argv[2:]
for _ in range(50):
    try:
        s = socket.create_connection(("127.0.0.1", port))
        break
    except OSError:
        time.sleep(0.1)
s.recv(12)
s.sendall(b"RFB 003.008\n")
count = s.recv(1)[0]
types = s.recv(count)
assert 1 in types, types
s.sendall(b"\x01")
assert s.recv(4) == b"\0\0\0\0"
s.sendall(b"\x01")  # shared
init = b""
while len(init) < 24:
    init += s.recv(24 - len(init))
s.recv(struct.unpack(">I", init[20:24])[0])
for move in moves:
    x, y, buttons = (int(v) for v in move.split(","))
    s.sendall(struct.pack(">BBHH", 5, buttons, x, y))
    time.sleep(0.15)
s.close()
EOF
}

# two_outputs: the first output at scale 2 (1024x768 pixels, 512x384 in the
# compositor's units), a second of 800x600 at scale 1 to its right
two_outputs() {
  wl swaymsg output HEADLESS-1 scale 2 >/dev/null
  wl swaymsg create_output >/dev/null
  wl swaymsg output HEADLESS-2 mode 800x600 position 512 0 >/dev/null
}
# tree_pids: the processes of every window in the compositor's tree
tree_pids() {
  wl swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("pid"):
        print(node["pid"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}
# commits FILE: the surface commits a WAYLAND_DEBUG log holds
commits() { grep -c 'wl_surface@[0-9]*\.commit()' "$1"; }
# surface_commits LOG: each surface's commits, "id count" in the order the
# surfaces were made
surface_commits() {
  awk '/create_surface/ { if (match($0, /wl_surface@[0-9]+/)) order[++n] = substr($0, RSTART + 11, RLENGTH - 11) }
       /wl_surface@[0-9]+\.commit\(\)/ { match($0, /wl_surface@[0-9]+/); c[substr($0, RSTART + 11, RLENGTH - 11)]++ }
       END { for (i = 1; i <= n; i++) print order[i], c[order[i]] + 0 }' "$1"
}
# draws_within NAME LOG SECONDS : the log shows new commits within that time
draws_within() {
  local before _
  before=$(commits "$2")
  for _ in $(seq $(($3 * 10))); do
    [ "$(commits "$2")" -gt "$before" ] && { pass; return; }
    sleep 0.1
  done
  fail "$1: no commit within $3 s"
}
# stands_still NAME LOG : within 2 s the commits stop, for 2 s more
stands_still() {
  sleep 2
  local before
  before=$(commits "$2")
  sleep 2
  [ "$(commits "$2")" -eq "$before" ] && pass || fail "$1: $(($(commits "$2") - before)) commits in 2 s"
}

[ "$group" = connect ] || start_sway
case "$group" in
fullscreen)
  for scale in 1 2; do
    wl swaymsg output HEADLESS-1 scale $scale >/dev/null
    start --log "$out/show.log" --speed 0.25
    [ "$(views)" = "1 0 0 $((1024 / scale)) $((768 / scale)) true HEADLESS-1" ] && pass ||
      fail "scale $scale: a full-screen window over the output that keeps it awake: $(views)"
    shot
    kill -TERM "$show"
    ended "scale $scale: SIGTERM" 0
    # drawn at the output's pixel size, where the log says
    [ "$(first_red "$out/show.log")" = "768 384" ] && pass ||
      fail "scale $scale: the drawing size is the output's in pixels: $(sed -n 1,3p "$out/show.log")"
    [ "$(size)" = 1024x768 ] && [ "$(pixel 768 384)" = "255,0,0" ] && [ "$(pixel 760 380)" = "0,0,0" ] && pass ||
      fail "scale $scale: scene 1's red at (768,384) of a $(size) screenshot: $(pixel 768 384)"
  done
  # the output changing size under the show, both ways
  wl swaymsg output HEADLESS-1 scale 1 >/dev/null
  start --speed 4
  for mode in 800x600 1280x800; do
    wl swaymsg output HEADLESS-1 mode $mode >/dev/null
    sleep 0.5
    [ "$(views | cut -d' ' -f 4,5)" = "${mode/x/ }" ] && running && pass ||
      fail "the show plays on at the output's new size $mode: $(views); $(cat "$work/err")"
  done
  kill -TERM "$show"
  ended "SIGTERM after the resizes" 0
  ;;

keys)
  start
  for key in Right F5 Shift_L Control_L Home; do wl wtype -k "$key"; done
  sleep 0.3
  running && pass || fail "keys that produce no character do not stop the show"
  wl wtype a
  ended "key a" 0
  # keys given as wtype arguments: a character, or -k with a key's name
  for key in "1" "-k Escape" "-k Return" "-k BackSpace" "-k Tab" "-M ctrl c -m ctrl"; do
    start
    # shellcheck disable=SC2086
    wl wtype $key
    ended "key '$key'" 0
  done
  start
  wl swaymsg '[app_id=curveshow] kill' >/dev/null
  ended "the compositor closing the window" 0

  # --root and --window-id name X windows; Wayland has none
  WAYLAND_DISPLAY=$display run "--root on Wayland" 2 --root
  says "--root on Wayland" 'curveshow: --root .*Wayland'
  WAYLAND_DISPLAY=$display run "--backend x11 with no X display" 1 --backend x11
  says "--backend x11 with no X display" 'curveshow: .*--headless'
  WAYLAND_DISPLAY=wayland-9 run "a Wayland display that is not there" 1
  says "a Wayland display that is not there" "curveshow: cannot connect to the Wayland display 'wayland-9'"
  run "no display at all" 1
  says "no display at all" 'curveshow: .*--headless'
  ;;

loop)
  # the plain show at this pace ends by itself; looping, it plays again
  since=$(date +%s%N)
  WAYLAND_DISPLAY=$display run "the show ends by itself" 0 --speed max --window 320x240
  took=$((($(date +%s%N) - since) / 1000000))
  start --loop --speed max --window 320x240 --log "$out/loop.log"
  [ "$(views | cut -d' ' -f 4-6)" = "320 240 false" ] && pass ||
    fail "a 320x240 window that lets the screen sleep: $(views)"
  sleep $(((took * 2 + 1000) / 1000))
  running && pass || fail "--loop is still running after the show's end"
  wl wtype x
  ended "a key ends the loop" 0
  [ "$(grep -c '^scene 1$' "$out/loop.log")" -ge 2 ] && pass ||
    fail "the show played again from its start: $(grep -c '^scene 1$' "$out/loop.log") times scene 1"
  ;;

screens)
  wl swaymsg create_output >/dev/null
  wl swaymsg output HEADLESS-2 mode 800x600 position 1024 0 >/dev/null
  start --all-screens --speed 0.25
  [ "$(views | sort | tr '\n' ' ')" = "1 0 0 1024 768 true HEADLESS-1 1 1024 0 800 600 true HEADLESS-2 " ] && pass ||
    fail "a full-screen window on each output: $(views | tr '\n' ';')"
  # each show sized for its own output: red three quarters across, half down
  shot -o HEADLESS-1
  [ "$(pixel 768 384)" = "255,0,0" ] && pass || fail "the first output's show: $(pixel 768 384)"
  shot -o HEADLESS-2
  [ "$(size)" = 800x600 ] && [ "$(pixel 600 300)" = "255,0,0" ] && pass ||
    fail "the second output's show: $(size) $(pixel 600 300)"
  wl wtype q
  ended "a key ends both" 0
  ;;

hidden)
  # another workspace: the compositor stops calling frames back, and the
  # show presents nothing until its own is shown again
  start --stats --speed 0.25
  wl swaymsg workspace 2 >/dev/null
  sleep 2.5
  wl swaymsg workspace 1 >/dev/null
  sleep 0.5
  shot
  [ "$(pixel 768 384)" = "255,0,0" ] && pass || fail "the picture is back once seen: $(pixel 768 384)"
  kill -TERM "$show"
  ended "SIGTERM" 0
  hidden=$(grep -o 'hidden_s=[0-9.]*' "$work/err" | cut -d= -f2)
  awk -v h="${hidden:-0}" 'BEGIN { exit !(h >= 1.5 && h <= 3.5) }' && pass ||
    fail "hidden for the 2.5 s on the other workspace: $(cat "$work/err")"
  # and ended while nobody sees it: the stats line, status 0, the log kept
  start --stats --speed 0.25 --log "$out/hidden.log"
  wl swaymsg workspace 2 >/dev/null
  sleep 2
  kill -TERM "$show"
  for _ in $(seq 20); do running || break; sleep 0.05; done
  running && fail "still running a second after SIGTERM while hidden"
  ended "SIGTERM while hidden" 0
  grep -q -E '^stats: steps=[0-9]+ .* hidden_s=[0-9.]+ pauses=[0-9]+ paused_battery_s=[0-9.]+ paused_power_saver_s=[0-9.]+ paused_covered_s=[0-9.]+$' "$work/err" && [ "$(wc -l <"$work/err")" -eq 1 ] && pass ||
    fail "SIGTERM while hidden: the stats line alone: $(cat "$work/err")"
  [ "$(sed -n 2p "$out/hidden.log")" = "scene 1" ] && pass || fail "SIGTERM while hidden: the log kept"
  ;;

lost)
  # a compositor that stops answering mid-show: a stop still ends the show
  start
  kill -STOP "$sway"
  sleep 1
  stopped "SIGTERM with the compositor frozen" TERM
  kill -CONT "$sway"
  start
  kill -KILL "$sway"
  wait "$sway" 2>/dev/null
  sway=
  for _ in $(seq 10); do running || break; sleep 0.1; done
  running && fail "the show outlives its compositor by a second" || pass
  ended "the compositor gone" 1
  says "the compositor gone" '^curveshow: lost the connection to the display$'
  ;;

click)
  # Headless sway's seat has no pointer; wayvnc's virtual pointer gives it
  # one, moved and clicked here through the VNC protocol on loopback.
  start_vnc
  start
  vnc_pointer 100,100,0 400,300,0
  sleep 0.3
  running && pass || fail "moving the pointer does not stop the show"
  vnc_pointer 400,300,1 400,300,0
  ended "a click" 0
  ;;

wallpaper)
  # The wallpaper behind an ordinary window, on two outputs, the first at
  # scale 2. start_bg NAME ARGS... : a program in the background, its
  # process in $NAME, its output in $work/NAME.{out,err}
  start_bg() {
    local name=$1
    shift
    WAYLAND_DISPLAY=$display "$prog" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    printf -v "$name" %s $!
  }
  alive() { kill -0 "$1" 2>/dev/null; }
  two_outputs
  start_vnc
  wl swaymsg focus output HEADLESS-2 >/dev/null
  start --window 320x240 --speed 0.25
  begun=$(date +%s%N)
  WAYLAND_DEBUG=client start_bg paper --wallpaper --speed 0.25 --stats --log "$out/paper.log"
  sleep 2
  # the wallpaper around the window on the second output, the window above it
  # scene 1 starts three quarters across, half down
  read -r _ wx wy _ <<<"$(views)"
  rx=240 ry=120
  shot -o HEADLESS-2
  [ "$(size)" = 800x600 ] && [ "$(pixel 600 300)" = "255,0,0" ] && pass ||
    fail "the wallpaper on the second output: $(size) $(pixel 600 300); $(tail -c 300 "$work/paper.err")"
  [ "$(pixel $((wx - 512 + rx)) $((wy + ry)))" = "255,0,0" ] && pass ||
    fail "the window above the wallpaper: $(pixel $((wx - 512 + rx)) $((wy + ry))) at its red"
  # the scale-2 output drawn at its size in pixels (its log, the first
  # output's show, says so at the end)
  shot -o HEADLESS-1
  [ "$(size)" = 1024x768 ] && [ "$(pixel 768 384)" = "255,0,0" ] && pass ||
    fail "the wallpaper on the scale-2 output: $(size) $(pixel 768 384)"
  # a key goes to the window (and ends it), and no curveshow window is left
  wl wtype a
  ended "a key ends the window" 0
  alive "$paper" && pass || fail "a key ended the wallpaper"
  [ -z "$(views)" ] && ! tree_pids | grep -q -x "$paper" && pass ||
    fail "the wallpaper is no window: $(views); $(tree_pids | tr '\n' ' ')"
  # a click on the desktop is the desktop's
  vnc_pointer 100,100,0 100,100,1 100,100,0
  sleep 0.3
  alive "$paper" && pass || fail "a click ended the wallpaper"

  # Under full-screen windows on both outputs nothing is presented; once
  # uncovered, the wallpaper draws again, where its time has come to.
  start --all-screens --speed 0.25
  sleep 1.5
  covered=$(commits "$work/paper.err")
  sleep 2
  [ "$(commits "$work/paper.err")" -eq "$covered" ] && pass ||
    fail "covered, the wallpaper committed $(($(commits "$work/paper.err") - covered)) times in 2 s"
  kill -TERM "$show"
  ended "SIGTERM to the covering windows" 0
  sleep 1
  [ "$(commits "$work/paper.err")" -gt "$covered" ] && pass || fail "uncovered, the wallpaper draws again"
  shot -o HEADLESS-1
  [ "$(pixel 768 384)" = "255,0,0" ] && pass || fail "uncovered, the wallpaper is seen: $(pixel 768 384)"

  # outputs that go and come lose and get their show
  wl swaymsg output HEADLESS-2 disable >/dev/null
  sleep 0.5
  alive "$paper" && pass || fail "the wallpaper outlives an output that goes: $(tail -c 300 "$work/paper.err")"
  wl swaymsg output HEADLESS-2 enable >/dev/null
  sleep 1
  shot -o HEADLESS-2
  [ "$(pixel 600 300)" = "255,0,0" ] && pass || fail "an output that came gets its show: $(pixel 600 300)"

  # SIGTERM ends it at once, with 0; covered, it stood still, and went on
  # from where it stopped
  kill -TERM "$paper"
  for _ in $(seq 20); do alive "$paper" || break; sleep 0.05; done
  alive "$paper" && fail "the wallpaper still runs a second after SIGTERM"
  took=$((($(date +%s%N) - begun) / 1000000))
  wait "$paper"
  status=$?
  [ "$status" -eq 0 ] && pass || fail "SIGTERM ends the wallpaper with 0, not $status"
  stats=$(grep '^stats:' "$work/paper.err")
  steps=$(grep -o 'steps=[0-9]*' <<<"$stats" | cut -d= -f2)
  hidden=$(grep -o 'hidden_s=[0-9.]*' <<<"$stats" | cut -d= -f2)
  still=$(grep -o 'paused_covered_s=[0-9.]*' <<<"$stats" | cut -d= -f2)
  # 12,500 steps a second at a quarter of the pace, while not covered; a
  # second for the start
  awk -v s="${steps:-0}" -v h="${hidden:-0}" -v c="${still:-0}" -v t="$took" \
    'BEGIN { p = t / 1000 - 1 - c; exit !(h >= 1.5 && c >= 1.5 && s >= 0.8 * 12500 * p && s <= 12500 * (p + 1.5)) }' &&
    pass || fail "covered for a while, and the steps of ${took} ms less that: $stats"
  ! grep -q create_inhibitor "$work/paper.err" && pass || fail "the wallpaper keeps the display awake"
  [ "$(first_red "$out/paper.log")" = "768 384" ] && pass ||
    fail "the scale-2 output's show drawn at 1024x768 pixels: $(sed -n 1,3p "$out/paper.log")"
  ;;

layers)
  # --loop above everything, on both outputs, over a full-screen window
  two_outputs
  start --window 320x240 --speed 0.01
  cover=$show
  wl swaymsg "[pid=$cover] fullscreen enable" >/dev/null
  sleep 0.5
  shot -o HEADLESS-1
  [ "$(pixel 240 120)" = "255,0,0" ] && pass || fail "the full-screen window's own red: $(pixel 240 120)"
  WAYLAND_DISPLAY=$display WAYLAND_DEBUG=client "$prog" --loop --speed 0.25 >"$work/out" 2>"$work/err" &
  show=$!
  sleep 1.5
  shot -o HEADLESS-1
  [ "$(pixel 768 384)" = "255,0,0" ] && [ "$(pixel 240 120)" = "0,0,0" ] && pass ||
    fail "the show over the full-screen window: $(pixel 768 384) at its red, $(pixel 240 120) at the window's"
  shot -o HEADLESS-2
  [ "$(pixel 600 300)" = "255,0,0" ] && pass || fail "the show on the second output: $(pixel 600 300)"
  ! tree_pids | grep -q -x "$show" && pass || fail "the screensaver is no window: $(tree_pids | tr '\n' ' ')"
  ! grep -q create_inhibitor "$work/err" && pass || fail "the screensaver keeps the display awake"
  wl wtype x
  for _ in $(seq 20); do running || break; sleep 0.05; done
  running && fail "a key has not ended the screensaver within a second"
  ended "a key ends the screensaver" 0
  running=$show
  show=$cover
  running && pass || fail "the key went to the screensaver, not the window under it"
  kill -TERM "$cover"
  ended "the full-screen window" 0

  # a compositor without layers (GNOME): a full-screen window, as ever; and
  # no wallpaper, said in one line
  wl swaymsg output HEADLESS-2 disable >/dev/null
  CURVESHOW_WAYLAND_HIDE=zwlr_layer_shell_v1 start --loop
  [ "$(views)" = "1 0 0 512 384 false HEADLESS-1" ] && pass || fail "without layers, a full-screen window: $(views)"
  wl wtype x
  ended "a key ends the full-screen screensaver" 0
  CURVESHOW_WAYLAND_HIDE=zwlr_layer_shell_v1 WAYLAND_DISPLAY=$display run "a wallpaper without layers" 1 --wallpaper
  says "a wallpaper without layers" '^curveshow: the Wayland compositor has no layers for a wallpaper .*GNOME'
  ;;

connect)
  # A compositor that is there and never answers: the socket takes the
  # connection (or leaves it queued, or its queue is full) and says nothing.
  # A stop ends the wait at once; left alone, connecting gives up.
  # serve MODE : such a socket, wayland-mute in the runtime folder
  serve() {
    rm -f "$runtime/wayland-mute"
    # started directly, so that $! is the server itself
    "${as_user[@]}" env -i PATH=/usr/bin:/bin python3 -c '
import socket, sys, time
mode = sys.argv[2]
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(0 if mode == "full" else 8)
held = []
if mode == "full":  # what the queue holds, filled up
    while True:
        c = socket.socket(socket.AF_UNIX)
        c.setblocking(False)
        try:
            c.connect(sys.argv[1])
        except BlockingIOError:
            break
        held.append(c)
while True:
    if mode in ("listen", "full"):
        time.sleep(60)
        continue
    c, _ = s.accept()
    if mode == "close":
        c.close()
    else:
        held.append(c)
' "$runtime/wayland-mute" "$1" &
    server=$!
    for _ in $(seq 50); do [ -S "$runtime/wayland-mute" ] && break; sleep 0.1; done
    sleep 0.2
  }
  unserve() {
    kill "$server"
    wait "$server" 2>/dev/null
    server=
  }
  while read -r mode signal name; do
    serve "$mode"
    WAYLAND_DISPLAY=wayland-mute "$prog" --backend wayland >"$work/out" 2>"$work/err" &
    show=$!
    sleep 1
    stopped "$name, SIG$signal" "$signal"
    unserve
  done <<'EOF'
accept TERM a socket that takes the connection and never answers
accept INT  a socket that takes the connection and never answers
listen TERM a socket that leaves the connection queued
full   TERM a socket whose queue of connections is full
EOF
  for mode in accept listen; do
    serve "$mode"
    # killed if it waits on: the time limit is 5 s
    WAYLAND_DISPLAY=wayland-mute timeout -s KILL 20 "$prog" --backend wayland >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] && pass || fail "a display that never answers ($mode): exit status $status, want 1"
    says "a display that never answers ($mode)" "^curveshow: the Wayland display 'wayland-mute' did not answer within 5 s$"
    unserve
  done
  serve close
  WAYLAND_DISPLAY=wayland-mute run "a display that hangs up" 1
  says "a display that hangs up" '^curveshow: the Wayland compositor closed the connection$'
  unserve

  # no runtime folder to find the display in: our line alone, not libwayland's too
  XDG_RUNTIME_DIR='' run "no runtime folder" 1 --backend wayland
  says "no runtime folder" "^curveshow: cannot connect to the Wayland display 'wayland-0' \\(XDG_RUNTIME_DIR is not set\\)"
  XDG_RUNTIME_DIR=runtime WAYLAND_DISPLAY=wayland-1 run "a relative runtime folder" 1
  says "a relative runtime folder" "^curveshow: cannot connect to the Wayland display 'wayland-1' \\(XDG_RUNTIME_DIR is not"

  # a Wayland display that is gone beside an X display that works: the show
  # plays on X11, unless Wayland was asked for
  start_xvfb -screen 0 640x480x24
  WAYLAND_DISPLAY=wayland-9 run "a stale WAYLAND_DISPLAY beside DISPLAY" 0 --window 320x240 --speed max --until-scene 1
  [ ! -s "$work/err" ] && pass || fail "a stale WAYLAND_DISPLAY beside DISPLAY: said $(cat "$work/err")"
  WAYLAND_DISPLAY=wayland-9 run "--backend wayland beside DISPLAY" 1 --backend wayland --window 320x240
  says "--backend wayland beside DISPLAY" "^curveshow: cannot connect to the Wayland display 'wayland-9'"
  ;;
power)
  # The wallpaper on battery and in power-saver mode, as UPower and the
  # power-profiles daemon tell it on a private system bus.
  . "$(dirname "$0")/../support/power_bus.sh"
  start_power_bus
  WAYLAND_DISPLAY=$display WAYLAND_DEBUG=client "$prog" --wallpaper --speed 0.25 --stats >"$work/out" 2>"$work/err" &
  show=$!
  sleep 1.5
  draws_within "on mains it plays" "$work/err" 2
  on_battery true
  stands_still "on battery" "$work/err"
  shot
  [ "$(pixel 768 384)" = "255,0,0" ] && pass || fail "paused, the picture is kept: $(pixel 768 384)"
  on_battery false
  draws_within "back on mains" "$work/err" 2
  profile power-saver
  stands_still "power-saver" "$work/err"
  profile balanced
  draws_within "balanced again" "$work/err" 2
  kill -TERM "$show"
  ended "SIGTERM" 0
  stats=$(grep '^stats:' "$work/err")
  battery=$(grep -o 'paused_battery_s=[0-9.]*' <<<"$stats" | cut -d= -f2)
  saver=$(grep -o 'paused_power_saver_s=[0-9.]*' <<<"$stats" | cut -d= -f2)
  awk -v b="${battery:-0}" -v p="${saver:-0}" 'BEGIN { exit !(b >= 3 && p >= 3) }' && pass ||
    fail "--stats tells the pauses: $stats"
  # asked to play on battery, it plays
  on_battery true
  WAYLAND_DISPLAY=$display WAYLAND_DEBUG=client "$prog" --wallpaper --on-battery play >"$work/out" 2>"$work/err" &
  show=$!
  sleep 2
  draws_within "--on-battery play" "$work/err" 2
  kill -TERM "$show"
  ended "SIGTERM" 0
  ;;

outputs)
  # Two outputs, a full-screen window on the first: the wallpaper stands
  # still there and plays on on the second; uncovered, both play.
  two_outputs
  WAYLAND_DISPLAY=$display WAYLAND_DEBUG=client "$prog" --wallpaper --speed 0.25 >"$work/out" 2>"$work/paper.err" &
  paper=$!
  sleep 1.5
  wl swaymsg focus output HEADLESS-1 >/dev/null
  start --window 320x240 --speed 0.01
  wl swaymsg "[pid=$show] fullscreen enable" >/dev/null
  sleep 2
  surface_commits "$work/paper.err" >"$work/before"
  sleep 2
  surface_commits "$work/paper.err" >"$work/after"
  read -r first_new second_new <<<"$(paste "$work/before" "$work/after" | awk '{ printf "%d ", $4 - $2 }')"
  echo "covered first output: $first_new commits there, $second_new on the second"
  [ "${first_new:-1}" -eq 0 ] && pass || fail "the covered output's wallpaper committed $first_new times in 2 s"
  [ "${second_new:-0}" -ge 10 ] && pass || fail "the other output's wallpaper played on: $second_new commits"
  kill -TERM "$show"
  ended "SIGTERM to the full-screen window" 0
  show=$paper
  draws_within "uncovered" "$work/paper.err" 2
  kill -TERM "$show"
  ended "SIGTERM to the wallpaper" 0

  # A maximised window on the first output, where the compositor still calls
  # the wallpaper's frames back: the wallpaper stands still there because the
  # compositor says so of the window (foreign toplevels). sway tiles rather
  # than maximises, and tells only of full screen and focus; a relay between
  # the wallpaper and sway tells the focused window as maximised.
  cp "$(dirname "$0")/../support/wayland_relay.py" "$work/"
  "${as_user[@]}" env -i PATH=/usr/bin:/bin python3 "$work/wayland_relay.py" "$runtime/wayland-relay" \
    "$runtime/$display" &
  relay=$!
  for _ in $(seq 50); do [ -S "$runtime/wayland-relay" ] && break; sleep 0.1; done
  # new_commits : each output's commits since the last look, "first second"
  : >"$work/after"
  new_commits() {
    sleep 2
    cp "$work/after" "$work/before"
    surface_commits "$work/paper.err" >"$work/after"
    awk 'NR == FNR { before[$1] = $2; next } { printf "%d ", $2 - before[$1] }' "$work/before" "$work/after"
  }
  # the window maximised before the wallpaper starts, and then after
  wl swaymsg focus output HEADLESS-1 >/dev/null
  start --window 320x240 --speed 0.01
  wl swaymsg "[pid=$show] floating disable, focus" >/dev/null
  WAYLAND_DISPLAY=wayland-relay WAYLAND_DEBUG=client "$prog" --wallpaper --speed 0.25 --stats >"$work/out" \
    2>"$work/paper.err" &
  paper=$!
  for phase in "maximised from the start" "no longer maximised" "maximised again"; do
    case $phase in
      no*) wl swaymsg focus output HEADLESS-2 >/dev/null ;;
      *again) wl swaymsg "[pid=$show] focus" >/dev/null ;;
    esac
    # standing still within 2 s, for 2 s more; drawing again within 2 s
    [[ $phase == no* ]] || new_commits >/dev/null
    read -r first_new second_new <<<"$(new_commits)"
    echo "$phase: $first_new commits on the first output, $second_new on the second"
    case $phase in
      no*) [ "${first_new:-0}" -ge 1 ] && pass || fail "$phase: the first output's wallpaper draws within 2 s" ;;
      *) [ "${first_new:-1}" -eq 0 ] && pass || fail "$phase: the first output's wallpaper committed $first_new times" ;;
    esac
    [ "${second_new:-0}" -ge 10 ] && pass || fail "$phase: the other output's wallpaper plays on: $second_new"
  done
  # the first surface's last frame was called back: standing still was the
  # wallpaper's choice, not the compositor's
  first=$(head -n 1 "$work/after" | cut -d' ' -f 1)
  awk -v s="wl_surface@$first.frame" '
    index($0, s) { match($0, /wl_callback@[0-9]+/); cb = substr($0, RSTART, RLENGTH); done = 0 }
    cb != "" && index($0, cb ".done(") { done = 1 }
    END { exit !done }' "$work/paper.err" && pass ||
    fail "the compositor called the covered wallpaper's last frame back"
  kill -TERM "$show"
  ended "SIGTERM to the window" 0
  show=$paper
  kill -TERM "$show"
  ended "SIGTERM to the wallpaper under a maximised window" 0
  grep -q -E '^stats: .* paused_covered_s=([4-9]|[1-9][0-9])' "$work/paper.err" && pass ||
    fail "--stats tells the time under the maximised window as covered: $(grep '^stats:' "$work/paper.err")"
  ;;
esac
report
