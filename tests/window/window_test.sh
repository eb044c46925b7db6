#!/usr/bin/env bash
# The show window on a real X server (Xvfb), checked with tools a user would
# trust: xwininfo, xdotool, a screenshot, and the X server's own idea of the
# pointer. Usage: window_test.sh GROUP PROGRAM X11_PROBE
# Groups: fullscreen, keys, lifecycle, hack, wallpaper, screens, monitors,
# daemon, noshm, faults, power, environment, geometry, covered, battery.
set -u
group=$1
prog=$2
probe=$3
. "$(dirname "$0")/../support/harness.sh"

# A private X server, 1024x768 unless the group needs another; the show's
# centre is then (512, 384) and scene 1's first segment starts at (768, 384).
case "$group" in
  screens) start_xvfb +xinerama -screen 0 800x600x24 -screen 1 640x480x24 ;;
  # room to grow back into: Xvfb's screen can change its mode (RandR) up to
  # the size it started with
  monitors) start_xvfb -screen 0 1600x1200x24 ;;
  daemon) start_xvfb -ac -screen 0 800x600x24 ;;
  noshm) start_xvfb -extension MIT-SHM -screen 0 1024x768x24 ;;
  # one screen, two monitors side by side
  covered) start_xorg_dummy 1280 480 ;;
  *) start_xvfb -screen 0 1024x768x24 ;;
esac
cleanup() {
  [ -n "${show:-}" ] && kill "$show" 2>/dev/null
  [ -n "${tracer:-}" ] && kill "$tracer" 2>/dev/null
  declare -F stop_power_bus >/dev/null && stop_power_bus
  kill "$xvfb" 2>/dev/null
}

# start ARGS... : starts the show and waits for its window
start() {
  "$prog" "$@" >"$work/out" 2>"$work/err" &
  show=$!
  window=$(timeout 10 xdotool search --sync --name '^Form1$' | head -n 1)
  [ -n "$window" ] || fail "no window appeared: $(cat "$work/err")"
  sleep 0.3
}
# make_window W H : a window of someone else's, as a screensaver daemon makes
# one; sets maker (its process) and id (a loaded machine may take a while)
make_window() {
  "$probe" window "$1" "$2" >"$work/id" &
  maker=$!
  for _ in $(seq 600); do [ -s "$work/id" ] && break; sleep 0.05; done
  id=$(cat "$work/id")
  [ -n "$id" ] || fail "the test's own window did not appear"
}
pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o -E '\([0-9]+,[0-9]+,[0-9]+' | tr -d '('; }
# shows X Y R,G,B : within a few seconds a screenshot has that colour there
# (a loaded machine may take a moment to draw it)
shows() {
  local _
  for _ in $(seq 25); do
    import -window root "$work/shot.png"
    [ "$(pixel "$1" "$2")" = "$3" ] && return 0
    sleep 0.2
  done
  return 1
}

case "$group" in
fullscreen)
  start --log "$work/show.log"
  geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}')
  [ "$geometry" = "0 0 1024 768" ] && pass || fail "the window covers the screen: $geometry"
  xdotool mousemove 300 200
  sleep 0.1
  [ "$("$probe" pointer)" = hidden ] && pass || fail "the pointer is hidden while the show runs"
  import -window root "$work/shot.png"
  [ "$(pixel 768 384)" = "255,0,0" ] && [ "$(pixel 767 383)" = "0,0,0" ] && pass || fail "scene 1's red at (768,384): $(pixel 768 384)"
  xdotool key Right F5 shift Home Next
  sleep 0.3
  running && pass || fail "keys that produce no character do not stop the show"
  xdotool mousemove 320 220
  sleep 0.2
  running && pass || fail "moving the mouse does not stop the show"
  xdotool click 1
  ended "a click" 0
  # the picture seen was drawn where the log says, at this drawing size
  [ "$(sed -n 3p "$work/show.log")" = "line 768 384 768 382 255" ] && pass || fail "log: $(sed -n 1,3p "$work/show.log")"
  [ "$("$probe" pointer)" = visible ] && pass || fail "the pointer is back after the show"
  ;;

keys)
  for key in a Escape Return ctrl+c BackSpace Tab; do
    start
    xdotool key "$key"
    ended "key $key" 0
  done
  ;;

lifecycle)
  # as a hack's habits have it: one dash, X11's geometry
  start -geometry 320x240+50+60 -fps
  size=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print w "x" h "+" x "+" y}')
  [ "$size" = "320x240+50+60" ] && pass || fail "-geometry 320x240+50+60 gave $size"
  sleep 0.6  # the overlay's first count
  import -window "$window" "$work/shot.png"
  [ "$(pixel 240 120)" = "255,0,0" ] && pass || fail "scene 1's red in a --window: $(pixel 240 120)"
  [ "$(convert "$work/shot.png" -crop 120x30+0+0 +repage -fill black +opaque white -format '%[fx:maxima>0]' info:)" = 1 ] &&
    pass || fail "the frame-rate overlay is drawn"
  "$probe" close "$window"
  ended "a close request" 0

  start
  kill -TERM "$show"
  ended "SIGTERM" 0

  # nobody stops it: it clears, and ends by itself
  "$prog" --window 160x120 --speed max --log "$work/end.log" --stats 2>"$work/err"
  status=$?
  [ "$status" -eq 0 ] && [ "$(tail -n 2 "$work/end.log" | tr '\n' ' ')" = "clear end " ] && pass ||
    fail "the show runs to its end: status $status, $(tail -n 2 "$work/end.log" | tr '\n' ' ')"
  grep -q -E '^stats: steps=5519542 given_up=[0-9]+ frames=[0-9]+ first_frame_ms=[0-9.]+ frame_ms_p50=[0-9.]+ frame_ms_p99=[0-9.]+ frame_ms_max=[0-9.]+ hidden_s=[0-9.]+ pauses=0 paused_battery_s=0.0 paused_power_saver_s=0.0 paused_covered_s=0.0$' "$work/err" &&
    pass || fail "--stats line: $(cat "$work/err")"

  # Asked for far more steps a second than any machine runs, the show keeps
  # the display's frame time (60 Hz here) and gives up what it cannot run.
  "$prog" --speed 1000 --until-scene 2 --stats 2>"$work/err"
  p50=$(grep -o 'frame_ms_p50=[0-9.]*' "$work/err" | cut -d= -f2)
  frames=$(grep -o ' frames=[0-9]*' "$work/err" | cut -d= -f2)
  given_up=$(grep -o 'given_up=[0-9]*' "$work/err" | cut -d= -f2)
  awk -v p="${p50:-0}" -v f="${frames:-0}" -v g="${given_up:-0}" 'BEGIN {exit !(p >= 12 && p <= 30 && f >= 4 && g > 0)}' &&
    pass || fail "frames near 16.7 ms at --speed 1000: $(cat "$work/err")"

  DISPLAY= "$prog" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q -- '--headless' "$work/err" && pass ||
    fail "no display: status $status, stderr $(cat "$work/err")"
  ;;

hack)
  # as xscreensaver-settings' preview starts it: the XML's command, then the window
  make_window 400 300
  "$prog" --root --speed 2 --window-id "$id" >"$work/out" 2>"$work/err" &
  show=$!
  shows 300 150 255,0,0 && pass || fail "the show draws inside the given window: $(pixel 300 150)"
  xdotool mousemove 100 100 click 1 key a
  sleep 0.3
  running && pass || fail "the daemon's window takes no input from the show"
  [ "$("$probe" pointer)" = visible ] && pass || fail "the pointer is left alone"
  xdotool windowsize "$id" 600 400
  shows 450 200 255,0,0 && pass || fail "a resized window restarts the show at its new size: $(pixel 450 200)"
  kill -TERM "$show"
  ended "SIGTERM" 0
  kill "$maker"

  # after the end it starts again, from a fresh start
  make_window 64 48
  "$prog" --window-id "$id" --speed max --log - >"$work/loop.log" 2>"$work/err" &
  show=$!
  for _ in $(seq 600); do [ "$(grep -c '^scene 1$' "$work/loop.log" 2>/dev/null)" -ge 2 ] && break; sleep 0.1; done
  kill -TERM "$show"
  ended "SIGTERM at full speed" 0
  grep -A2 '^end$' "$work/loop.log" | head -n 3 | tr '\n' '|' | grep -q '^end|clear|scene 1|$' && pass ||
    fail "the show starts again after its end: $(grep -c '^scene 1$' "$work/loop.log") starts"
  kill "$maker"
  ;;

wallpaper)
  # the root window, whatever daemon's window the environment names, and no
  # input of the desktop's
  make_window 400 300
  XSCREENSAVER_WINDOW=$id "$prog" --wallpaper --speed 2 >"$work/out" 2>"$work/err" &
  show=$!
  shows 768 384 255,0,0 && pass || fail "the root window shows the show: $(pixel 768 384)"
  xdotool mousemove 900 700 click 1 key a key Escape
  sleep 0.3
  running && pass || fail "a click and a key do not end the wallpaper"
  [ "$("$probe" pointer)" = visible ] && pass || fail "the pointer is left alone"
  kill -TERM "$show"
  ended "SIGTERM" 0
  [ ! -s "$work/err" ] && pass || fail "SIGTERM: said $(cat "$work/err")"
  kill "$maker"
  # a window over the whole screen hides it, and it draws nothing meanwhile
  "$prog" --wallpaper --stats >"$work/out" 2>"$work/err" &
  show=$!
  sleep 0.5
  make_window 1024 768
  sleep 2.5
  kill "$maker"
  sleep 0.5
  kill -TERM "$show"
  ended "SIGTERM after being covered" 0
  hidden=$(grep -o 'hidden_s=[0-9.]*' "$work/err" | cut -d= -f2)
  awk -v h="${hidden:-0}" 'BEGIN { exit !(h >= 1.5 && h <= 3.5) }' && pass ||
    fail "hidden while the window covered it: $(cat "$work/err")"
  # past the show's end it plays on, from a fresh start
  "$prog" --wallpaper --speed max --log - >"$work/loop.log" 2>"$work/err" &
  show=$!
  for _ in $(seq 600); do [ "$(grep -c '^scene 1$' "$work/loop.log" 2>/dev/null)" -ge 2 ] && break; sleep 0.1; done
  running && [ "$(grep -c '^scene 1$' "$work/loop.log")" -ge 2 ] && pass ||
    fail "the wallpaper plays on after the show's end: $(grep -c '^scene 1$' "$work/loop.log") starts"
  kill -INT "$show"
  ended "SIGINT" 0
  ;;

screens)
  # two monitors of different sizes: each gets its own show, centred on it
  start --all-screens
  shows 600 298 255,0,0 && pass || fail "the 800x600 monitor's show: $(pixel 600 298)"
  [ "$(pixel 480 240)" = "255,0,0" ] && pass || fail "the 640x480 monitor's show: $(pixel 480 240)"
  xdotool click 1
  ended "a click ends every show" 0
  ;;

monitors)
  # The monitor changes its mode while the show plays, both ways: the window
  # is laid over the new desktop and the show laid out for it, centred
  # (scene 1's first segment starts a quarter of the width right of the
  # centre), and so is a hack drawing into the root window.
  xrandr --newmode small 40 800 840 968 1056 600 601 605 628 && xrandr --addmode screen small ||
    fail "Xvfb takes a new mode"
  geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}'; }
  # becomes W H : within a few seconds the window is W x H at the origin
  becomes() {
    local _
    for _ in $(seq 50); do [ "$(geometry)" = "0 0 $1 $2" ] && return 0; sleep 0.1; done
    return 1
  }
  mode() { xrandr --output screen --mode "$1" --fb "$2"; }
  start --all-screens --speed 0.5
  becomes 1600 1200 && pass || fail "the window covers the monitor: $(geometry)"
  mode small 800x600
  becomes 800 600 && pass || fail "the window follows the monitor down to 800x600: $(geometry)"
  shows 600 298 255,0,0 && pass || fail "the show is laid out for 800x600: $(pixel 600 298)"
  mode 1600x1200 1600x1200
  becomes 1600 1200 && pass || fail "the window follows the monitor back up to 1600x1200: $(geometry)"
  shows 1200 600 255,0,0 && pass || fail "the show is laid out for 1600x1200: $(pixel 1200 600)"
  xdotool click 1
  ended "a click after the changes" 0

  # over one monitor, the plain show follows it and plays on
  start --speed 0.5
  mode small 800x600
  becomes 800 600 && running && pass || fail "the plain show's window follows the monitor: $(geometry)"
  mode 1600x1200 1600x1200
  becomes 1600 1200 && running && pass || fail "and back: $(geometry)"
  xdotool click 1
  ended "a click after the plain show's changes" 0

  "$prog" --root --speed 0.5 >"$work/out" 2>"$work/err" &
  show=$!
  shows 1200 600 255,0,0 && pass || fail "the hack draws over the root window: $(pixel 1200 600)"
  mode small 800x600
  shows 600 298 255,0,0 && pass || fail "the hack is laid out for 800x600: $(pixel 600 298)"
  kill -TERM "$show"
  ended "SIGTERM after the change" 0
  mode 1600x1200 1600x1200
  ;;

noshm)
  # A server that shares no memory with its clients (a remote display, say)
  # is drawn on all the same, with and without the frame-rate overlay.
  for extra in "" --fps; do
    # shellcheck disable=SC2086
    start --window 320x240 $extra
    import -window "$window" "$work/shot.png"
    [ "$(pixel 240 120)" = "255,0,0" ] && pass || fail "scene 1's red without shared memory ${extra}: $(pixel 240 120)"
    if [ -n "$extra" ]; then
      sleep 0.6  # the overlay's first count
      import -window "$window" "$work/shot.png"
      [ "$(convert "$work/shot.png" -crop 120x30+0+0 +repage -fill black +opaque white -format '%[fx:maxima>0]' info:)" = 1 ] &&
        pass || fail "the frame-rate overlay is drawn"
    fi
    xdotool click 1
    ended "a click without shared memory ${extra}" 0
  done
  ;;

daemon)
  # The real XScreenSaver daemon runs our hack. It will not run hacks as
  # root, so it runs as a user of its own, with a copy of the program that
  # user can reach; an installed program (the package's hack, under /usr)
  # runs where it is.
  user=curveshow-saver
  id "$user" >/dev/null 2>&1 || useradd -m "$user"
  home=$(getent passwd "$user" | cut -d: -f6)
  hack=$prog
  if [[ $prog != /usr/* ]]; then
    chmod 755 "$work"
    cp "$prog" "$work/curveshow"
    chmod 755 "$work/curveshow"
    hack=$work/curveshow
  fi
  printf '%s\n' "mode: one" "selected: 0" "timeout: 0:30:00" "lock: False" "splash: False" "fade: False" \
    "unfade: False" "programs: \"curveshow\" $hack --root \\n" >"$home/.xscreensaver"
  chown "$user" "$home/.xscreensaver"
  as_user() { runuser -u "$user" -- env HOME="$home" DISPLAY="$DISPLAY" LSAN_OPTIONS="${LSAN_OPTIONS:-}" "$@"; }
  as_user xscreensaver -no-splash >"$work/daemon.log" 2>&1 &
  daemon=$!
  for _ in $(seq 100); do as_user xscreensaver-command -time >/dev/null 2>&1 && break; sleep 0.1; done
  as_user xscreensaver-command -activate >/dev/null 2>&1
  for _ in $(seq 100); do pgrep -u "$user" -f "curveshow --root" >/dev/null && break; sleep 0.1; done
  sleep 1.5
  pgrep -u "$user" -f "curveshow --root" >/dev/null && pass || fail "the daemon started the hack: $(tail -5 "$work/daemon.log")"
  shows 600 300 255,0,0 && pass || fail "the show draws on the daemon's window: $(pixel 600 300)"
  as_user xscreensaver-command -deactivate >/dev/null 2>&1
  for _ in $(seq 100); do pgrep -u "$user" -f "curveshow --root" >/dev/null || break; sleep 0.1; done
  if pgrep -u "$user" -f "curveshow --root" >/dev/null; then fail "the hack still runs after -deactivate"; else pass; fi
  as_user xscreensaver-command -exit >/dev/null 2>&1
  kill "$daemon" 2>/dev/null
  wait "$daemon" 2>/dev/null
  ;;

faults)
  # A bogus window, from the command line or the daemon's variable: one line.
  for how in "--window-id 0x12345" "--root"; do
    # shellcheck disable=SC2086
    XSCREENSAVER_WINDOW=0x99999 "$prog" $how >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'no window 0x' "$work/err" && pass ||
      fail "$how into no window: status $status, stderr $(cat "$work/err")"
  done

  # The daemon destroys its window when it is done with the hack: the hack
  # ends quietly.
  make_window 200 150
  "$prog" --window-id "$id" >"$work/out" 2>"$work/err" &
  show=$!
  shows 150 75 255,0,0 || true
  kill "$maker"
  ended "the window destroyed" 0
  [ -s "$work/err" ] && fail "the window destroyed: stderr $(cat "$work/err")" || pass

  # The X server goes away under a show writing a log: one line, status 1,
  # and no log left behind, finished or not.
  start --window 320x240 --log "$work/show.log"
  kill -KILL "$xvfb"
  ended "the X server killed" 1
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q 'lost the connection to the display' "$work/err" && pass ||
    fail "the X server killed: stderr $(cat "$work/err")"
  [ -z "$(find "$work" -name 'show.log*')" ] && pass || fail "a log was left: $(find "$work" -name 'show.log*')"
  ;;

environment)
  # SDL's own choice of video driver from the environment does not override
  # ours: each of these still plays in an X window.
  for driver in offscreen dummy wayland; do
    SDL_VIDEODRIVER=$driver start --window 320x240
    xdotool click --window "$window" 1
    ended "SDL_VIDEODRIVER=$driver" 0
  done

  # A window destroyed by another client ends the show quietly, whether it
  # was unmapped first or not.
  for how in "windowunmap --sync" "windowminimize"; do
    start --window 320x240
    # shellcheck disable=SC2086
    xdotool $how "$window"
    xdotool windowclose "$window" 2>/dev/null
    ended "the window closed by another client after $how" 0
    [ -s "$work/err" ] && fail "the window closed after $how: stderr $(cat "$work/err")" || pass
  done

  # Hidden when it ends (unmapped, or covered by another window), the show
  # still gives its figures and keeps its log.
  for how in unmap cover; do
    start --window 320x240 --stats --log "$work/hidden.log"
    if [ "$how" = unmap ]; then xdotool windowunmap --sync "$window"; else make_window 1024 768; fi
    sleep 0.5
    kill -INT "$show"
    ended "stats of a show ended while hidden ($how)" 0
    grep -q '^stats: steps=[0-9]* .*hidden_s=' "$work/err" && pass || fail "stats when hidden ($how): $(cat "$work/err")"
    [ -s "$work/hidden.log" ] && pass || fail "the log of a show ended while hidden ($how) was lost"
    [ "$how" = cover ] && kill "$maker"
  done

  # A display that accepts the connection and never answers: a stop signal
  # ends the wait at once, and by itself the wait has a time limit.
  port=$((6000 + 90 + RANDOM % 100))
  python3 -c '
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(8)
print("ready", flush=True)
held = []
while True:
    c, _ = s.accept(); held.append(c)
' "$port" >"$work/silent" &
  silent=$!
  for _ in $(seq 100); do [ -s "$work/silent" ] && break; sleep 0.05; done
  for case in "TERM --window 320x240" "INT --window 320x240" "TERM --root"; do
    set -- $case
    signal=$1
    shift
    DISPLAY=127.0.0.1:$((port - 6000)) "$prog" "$@" >"$work/out" 2>"$work/err" &
    show=$!
    sleep 1
    kill -"$signal" "$show"
    for _ in $(seq 20); do running || break; sleep 0.05; done
    running && fail "SIG$signal did not end a wait for a silent display ($*) within a second"
    ended "SIG$signal while the display is silent ($*)" 0
  done
  DISPLAY=127.0.0.1:$((port - 6000)) run "a display that never answers" 1 --window 320x240
  says "a display that never answers" "curveshow: the X display '127.0.0.1:[0-9]+' did not answer within [0-9]+ seconds"
  kill "$silent"
  ;;

power)
  # The server's own screen saver, 2 s after the last input. A hack leaves it
  # alone (the daemon decides when the screen blanks, and the display may
  # sleep); the show a user started keeps it off, and lets go at its end.
  saver_after_idle() { xset s reset; sleep 3.5; "$probe" saver; }
  xset s 2 2
  [ "$(saver_after_idle)" = on ] && pass || fail "the server's saver comes on by itself"
  make_window 200 150
  # No session bus here, as in the window managers' sessions a wallpaper
  # plays in: the program starts none (a bus launched for this display
  # inherits its DISPLAY), and leaves nothing behind.
  unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
  buses_here() {
    local pid
    for pid in $(pgrep -x 'dbus-launch|dbus-daemon'); do
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -q -x "DISPLAY=$DISPLAY" && echo "$pid"
    done
  }
  "$prog" --window-id "$id" >"$work/out" 2>"$work/err" &
  show=$!
  [ "$(saver_after_idle)" = on ] && pass || fail "a hack leaves the server's saver alone"
  kill -TERM "$show"
  ended "the hack" 0
  kill "$maker"
  for args in "--window 320x200" "--wallpaper"; do
    # shellcheck disable=SC2086
    "$prog" $args >"$work/out" 2>"$work/err" &
    show=$!
    sleep 1
    kill -TERM "$show"
    ended "$args" 0
    left=$(buses_here)
    [ -z "$left" ] && pass || fail "$args left a session bus behind: $(ps -o args= -p "$(echo $left | tr ' ' ',')")"
    [ -n "$left" ] && kill $left
  done
  start --window 200x150
  [ "$(saver_after_idle)" = off ] && pass || fail "the plain show keeps the saver off"
  kill -TERM "$show"
  ended "the plain show" 0
  [ "$(saver_after_idle)" = on ] && pass || fail "the saver comes on again after the show"
  xset s off

  # Covered by another window, the show draws nothing and hardly wakes;
  # uncovered, it shows at once where the show has got to.
  start --window 320x240
  sleep 0.5
  import -window "$window" "$work/before.png"
  make_window 1024 768
  sleep 0.5
  switches() { cat /proc/"$show"/task/*/status | awk '/^voluntary_ctxt_switches/{n+=$2} END{print n}'; }
  first=$(switches)
  sleep 4
  woke=$(( $(switches) - first ))
  echo "covered: woke $woke times in 4 s"
  [ "$woke" -le 8 ] && pass || fail "a covered show woke $woke times in 4 s"
  kill "$maker"
  sleep 0.2
  import -window "$window" "$work/after.png"
  red() { convert "$1" -fill black +opaque red -fill white -opaque red -format '%[fx:mean*w*h]' info: | cut -d. -f1; }
  before=$(red "$work/before.png")
  after=$(red "$work/after.png")
  echo "red pixels: $before before, $after after"
  [ "$after" -gt $((before * 2)) ] && pass || fail "uncovered, the picture caught up: $before red pixels before, $after after"
  xdotool click 1
  ended "a click after being covered" 0
  ;;

geometry)
  # X11's geometry: +X+Y places the window's top-left corner, -X and -Y its
  # right and bottom edges that far from the screen's; without a window
  # manager, the window's own edges.
  rows=(
    "-geometry 320x240-0-0|320x240+704+528"
    "--geometry 320x240+0-0|320x240+0+528"
    "--geometry=300x200-10+20|300x200+714+20"
    "-geometry =200x100+30-40|200x100+30+628"
    "--geometry 320x240+50+60|320x240+50+60"
  )
  # placed ARGS... : starts the show; got is its window's size and place,
  # WxH+X+Y, once it shows
  placed() {
    "$prog" "$@" >"$work/out" 2>"$work/err" &
    show=$!
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
    sleep 0.3
    got=
    [ -n "$window" ] && got=$(xwininfo -id "$window" |
      awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} END{print w "x" h "+" x "+" y}')
  }
  for row in "${rows[@]}"; do
    IFS='|' read -r args want <<<"$row"
    # shellcheck disable=SC2086
    placed $args
    [ "$got" = "$want" ] && pass || fail "$args: the window is at '$got', want $want; stderr: $(head -c 300 "$work/err")"
    kill -TERM "$show" 2>/dev/null
    ended "$args, ended by SIGTERM" 0
  done

  # Under a window manager the frame counts: -0-0 puts the frame's corner
  # at the screen's, and the whole window stays on the screen.
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
  placed --geometry 800x600-0-0
  # left, right, top, bottom
  read -r _ right _ bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
  want=800x600+$((1024 - 800 - ${right:-0}))+$((768 - 600 - ${bottom:-0}))
  [ "$got" = "$want" ] && pass ||
    fail "under a window manager, --geometry 800x600-0-0 is at '$got', want $want (frame's right ${right:-?}, bottom ${bottom:-?})"
  kill -TERM "$show" 2>/dev/null
  ended "the placed window under a window manager, ended by SIGTERM" 0
  kill "$wm" 2>/dev/null
  ;;

battery)
  # With no UPower on the system bus, the kernel's supplies tell: a folder
  # of the test's own put over /sys/class/power_supply in a private mount
  # namespace. Each run reads it as it starts.
  . "$(dirname "$0")/../support/power_bus.sh"
  . "$(dirname "$0")/../support/power_supplies.sh"
  start_power_bus none
  # paused_in CASE : the wallpaper's seconds paused on battery in 2 s
  paused_in() {
    "${with_supplies[@]}" "$supplies" "$prog" --wallpaper --stats >"$work/out" 2>"$work/err" &
    show=$!
    sleep 2
    kill -TERM "$show"
    ended "$1" 0
    grep -o 'paused_battery_s=[0-9.]*' "$work/err" | cut -d= -f2
  }
  while read -r expected name; do
    supplies=$work/supplies-$name
    case "$name" in
      ac-offline) supply "$supplies" AC Mains online=0; supply "$supplies" BAT0 Battery status=Discharging ;;
      ac-online) supply "$supplies" AC Mains online=1; supply "$supplies" BAT0 Battery status=Charging ;;
      charge-limited)
        supply "$supplies" ADP1 Mains online=1
        supply "$supplies" BAT0 Battery status=Discharging charge_control_end_threshold=80
        ;;
    esac
    paused=$(paused_in "$name")
    if [ "$expected" = pauses ]; then
      awk -v p="${paused:-0}" 'BEGIN { exit !(p >= 1) }' && pass || fail "$name: paused ${paused:-?} s of 2: $(cat "$work/err")"
    else
      [ "$paused" = 0.0 ] && pass || fail "$name: paused ${paused:-?} s of 2: $(cat "$work/err")"
    fi
  done <<'EOF'
pauses ac-offline
plays ac-online
plays charge-limited
EOF
  ;;

covered)
  # The wallpaper on two monitors of one screen: a window covering the
  # first stops the drawing there, while the second plays on; uncovered,
  # the first draws again. The images sent are counted per monitor (xtrace
  # between the program and the server).
  output=$(xrandr --listmonitors | awk 'NR == 2 {print $NF}')
  xrandr --delmonitor "$output" >/dev/null
  xrandr --setmonitor left 640/169x480/127+0+0 "$output" >/dev/null
  xrandr --setmonitor right 640/169x480/127+640+0 none >/dev/null
  xtrace -n -d "$DISPLAY" -D :"$(( $(head -n 1 "$work/display") + 50 ))" -o "$work/trace" -- \
    "$prog" --wallpaper --stats >"$work/out" 2>"$work/err" &
  tracer=$!
  sleep 1.5
  show=$(pgrep -P "$tracer" -x curveshow)
  # images sent to each monitor between two line counts of the trace
  images() {
    sed -n "$1,$2p" "$work/trace" | grep -o 'PutImage .* dst-x=[0-9]*' | grep -o 'dst-x=[0-9]*$' | cut -d= -f2 |
      awk '{ if ($1 < 640) l++; else r++ } END { print l + 0, r + 0 }'
  }
  lines() { wc -l <"$work/trace"; }
  covered_at=$(date +%s%N)
  make_window 640 480
  sleep 1.5
  from=$(lines)
  sleep 2
  read -r left right <<<"$(images "$from" "$(lines)")"
  echo "covered: $left images on the first monitor, $right on the second"
  [ "$left" -eq 0 ] && pass || fail "the covered monitor still drew: $left images"
  [ "$right" -ge 20 ] && pass || fail "the other monitor played on: $right images"
  kill "$maker"
  uncovered_at=$(date +%s%N)
  sleep 1.5
  from=$(lines)
  sleep 1
  read -r left right <<<"$(images "$from" "$(lines)")"
  [ "$left" -ge 10 ] && pass || fail "uncovered, the first monitor draws again: $left images"
  kill -TERM "$show"
  for _ in $(seq 100); do kill -0 "$show" 2>/dev/null || break; sleep 0.05; done
  wait "$tracer"
  status=$?
  show=
  tracer=
  [ "$status" -eq 0 ] && pass || fail "SIGTERM: exit status $status; stderr: $(cat "$work/err")"
  # as long as the window was there, give or take a look a second
  covered=$(grep -o 'paused_covered_s=[0-9.]*' "$work/err" | cut -d= -f2)
  awk -v c="${covered:-0}" -v t=$(((uncovered_at - covered_at) / 1000000)) \
    'BEGIN { exit !(c >= t / 1000 - 1.5 && c <= t / 1000 + 1.5) }' && pass ||
    fail "--stats tells the time covered, $(((uncovered_at - covered_at) / 1000000)) ms: $(grep '^stats:' "$work/err")"
  ;;

*)
  echo "window_test.sh: unknown group '$group'" >&2
  exit 2
  ;;
esac

report
