#!/usr/bin/env bash
# The show window on a real X server (Xvfb), checked with tools a user would
# trust: xwininfo, xdotool, a screenshot, and the X server's own idea of the
# pointer. Usage: window_test.sh GROUP PROGRAM X11_PROBE
# Groups: fullscreen, keys, lifecycle, hack, screens, daemon, noshm.
set -u
group=$1
prog=$2
probe=$3
work=$(mktemp -d)
. "$(dirname "$0")/harness.sh"

# A private X server, 1024x768 unless the group needs another; the show's
# centre is then (512, 384) and scene 1's first segment starts at (768, 384).
# -noreset: a server resets when its last client leaves, and a client that
# connects meanwhile is turned away.
case "$group" in
  screens) screens=(+xinerama -screen 0 800x600x24 -screen 1 640x480x24) ;;
  daemon) screens=(-ac -screen 0 800x600x24) ;;
  noshm) screens=(-extension MIT-SHM -screen 0 1024x768x24) ;;
  *) screens=(-screen 0 1024x768x24) ;;
esac
Xvfb -displayfd 3 "${screens[@]}" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# the display number ends with a newline once it is all written
for _ in $(seq 200); do grep -q '^[0-9]*$' "$work/display" 2>/dev/null && [ "$(wc -l <"$work/display")" -ge 1 ] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/display")"
# and a loaded machine may take a moment more to let clients in
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
cleanup() {
  [ -n "${show:-}" ] && kill "$show" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# start ARGS... : starts the show and waits for its window
start() {
  "$prog" "$@" >"$work/out" 2>"$work/err" &
  show=$!
  window=$(timeout 10 xdotool search --sync --name '^Form1$' | head -n 1)
  [ -n "$window" ] || fail "no window appeared: $(cat "$work/err")"
  sleep 0.3
}
# make_window W H : a window of someone else's, as a screensaver daemon makes
# one; sets maker (its process) and id
make_window() {
  "$probe" window "$1" "$2" >"$work/id" &
  maker=$!
  for _ in $(seq 200); do [ -s "$work/id" ] && break; sleep 0.05; done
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
  grep -q -E '^stats: steps=5519542 frames=[0-9]+ first_frame_ms=[0-9.]+ frame_ms_p50=[0-9.]+ frame_ms_p99=[0-9.]+ frame_ms_max=[0-9.]+ hidden_s=[0-9.]+$' "$work/err" &&
    pass || fail "--stats line: $(cat "$work/err")"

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

screens)
  # two monitors of different sizes: each gets its own show, centred on it
  start --all-screens
  shows 600 298 255,0,0 && pass || fail "the 800x600 monitor's show: $(pixel 600 298)"
  [ "$(pixel 480 240)" = "255,0,0" ] && pass || fail "the 640x480 monitor's show: $(pixel 480 240)"
  xdotool click 1
  ended "a click ends every show" 0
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
  # user can reach.
  user=curveshow-saver
  id "$user" >/dev/null 2>&1 || useradd -m "$user"
  home=$(getent passwd "$user" | cut -d: -f6)
  chmod 755 "$work"
  cp "$prog" "$work/curveshow"
  chmod 755 "$work/curveshow"
  printf '%s\n' "mode: one" "selected: 0" "timeout: 0:30:00" "lock: False" "splash: False" "fade: False" \
    "unfade: False" "programs: \"curveshow\" $work/curveshow --root \\n" >"$home/.xscreensaver"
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

*)
  echo "window_test.sh: unknown group '$group'" >&2
  exit 2
  ;;
esac

report
