#!/usr/bin/env bash
# Recordings and contact sheets as a user makes them. Usage: record_test.sh GROUP PROGRAM
# Groups: formats, exact, errors, interrupt, contact. Needs ffmpeg, ffprobe and
# ImageMagick (scripts/deps test installs them). Sizes are tiny: encoding is slow.
set -u
group=$1
prog=$2
. "$(dirname "$0")/../support/harness.sh"

# steps FROM UNTIL : loop steps the show runs in those scenes, counted in its
# draw-call log (every step draws exactly one segment or pixel)
steps() {
  "$prog" --headless --size 160x120 --until-scene "$2" --log - |
    awk -v from="$1" '$1 == "scene" && $2 == from { on = 1 } on && ($1 == "line" || $1 == "pixel") { n++ } END { print n + 0 }'
}
# expected_frames STEPS PAUSE_MS RATE SPEED : every frame before the end of the
# range, k / RATE < STEPS / (50000 SPEED) + PAUSE_MS / 1000, and one showing the end
expected_frames() {
  local pace=$((50000 * $4))
  echo $(( ($3 * $1 * 1000 + $3 * $2 * pace + 1000 * pace - 1) / (1000 * pace) + 1 ))
}
# probe FILE : "frames width height duration" as ffprobe decodes them
probe() {
  local frames size duration
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1")
  size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$1" | tr x ' ')
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
  echo "$frames $size $duration"
}
# frame FILE N PNG : decodes frame N (from 0) to a PNG
frame() {
  ffmpeg -v error -nostdin -i "$1" -vf "select=eq(n\,$2)" -vsync 0 -frames:v 1 -y "$3"
}
# psnr A B : peak signal-to-noise ratio in dB ("inf" for equal pictures)
psnr() { compare -metric PSNR "$1" "$2" null: 2>&1; }
# differ A B : how many pixels differ
differ() { compare -metric AE "$1" "$2" null: 2>&1; }

case "$group" in
formats)
  # Scenes 5 to 7 at four times the pace, 10 frames a second. Their gradients
  # hold more colours than a GIF's palette and the lossy codecs change pixels,
  # so the last frame is compared closely with the picture --until-scene 7
  # writes. Scenes 6 and 7 differ by some 8 dB, which any slip would show.
  s=$(steps 5 7)
  want=$(expected_frames "$s" 0 10 4)
  "$prog" --headless --size 160x120 --until-scene 7 --png "$work/s7.png"
  for format in mp4:25 webm:35 gif:35; do
    ext=${format%:*}
    min_db=${format#*:}
    run "record $ext" 0 --headless --size 160x120 --from-scene 5 --until-scene 7 --speed 4 --frame-rate 10 \
      --record "$work/cut.$ext"
    read -r frames width height duration <<<"$(probe "$work/cut.$ext")"
    [ "$frames $width $height" = "$want 160 120" ] && pass ||
      fail "$ext: $frames frames of ${width}x$height, want $want frames of 160x120"
    awk -v d="$duration" -v w="$want" 'BEGIN { exit !(d - w / 10 < 0.05 && w / 10 - d < 0.05) }' && pass ||
      fail "$ext: lasts $duration s, want $(awk -v w="$want" 'BEGIN { print w / 10 }') s"
    frame "$work/cut.$ext" $((want - 1)) "$work/last.png"
    db=$(psnr "$work/last.png" "$work/s7.png")
    awk -v db="$db" -v min="$min_db" 'BEGIN { exit !(db == "inf" || db + 0 >= min) }' && pass ||
      fail "$ext: last frame is $db dB from the end of scene 7, want at least $min_db"
  done
  no_leftovers "after recording"
  ;;

exact)
  # Scenes 15 to 17 hold five colours, which the GIF keeps exactly: the frames
  # in scene 15's 800 ms pause show scene 14's picture, and the last frame is
  # the picture --until-scene 17 writes, pixel for pixel.
  s=$(steps 15 17)
  want=$(expected_frames "$s" 800 10 4)
  "$prog" --headless --size 160x120 --until-scene 14 --png "$work/s14.png"
  "$prog" --headless --size 160x120 --until-scene 17 --png "$work/s17.png"
  run "record gif" 0 --headless --size 160x120 --from-scene 15 --until-scene 17 --speed 4 --frame-rate 10 \
    --record "$work/cut.gif"
  read -r frames _ <<<"$(probe "$work/cut.gif")"
  [ "$frames" = "$want" ] && pass || fail "gif: $frames frames, want $want"
  mkdir "$work/frames"
  ffmpeg -v error -nostdin -i "$work/cut.gif" -vsync 0 "$work/frames/%03d.png"
  for n in 001 004 008; do
    [ "$(differ "$work/frames/$n.png" "$work/s14.png")" = 0 ] && pass || fail "frame $n of the pause is not scene 14's picture"
  done
  [ "$(differ "$work/frames/009.png" "$work/s14.png")" != 0 ] && pass || fail "frame 9 still shows the pause"
  last=$(printf '%03d' "$want")
  [ "$(differ "$work/frames/$last.png" "$work/s17.png")" = 0 ] && pass ||
    fail "the last frame differs from --until-scene 17's picture in $(differ "$work/frames/$last.png" "$work/s17.png") pixels"
  ;;

errors)
  # Each is found before any work starts, and leaves nothing behind.
  run "unwritable target" 1 --headless --size 64x48 --record "$work/no/such/dir/x.mp4"
  says "unwritable target" "^curveshow: cannot write '.*x.mp4'"
  run "unknown extension" 2 --headless --size 64x48 --record "$work/x.avi"
  says "unknown extension" "^curveshow: cannot tell the video type of '.*x.avi'"
  mkdir "$work/empty"
  PATH="$work/empty" run "no ffmpeg on PATH" 1 --headless --size 64x48 --record "$work/x.mp4"
  says "no ffmpeg on PATH" "^curveshow: cannot start 'ffmpeg': No such file or directory \(recording needs ffmpeg"
  CURVESHOW_FFMPEG="$work/empty/ffmpeg" run "CURVESHOW_FFMPEG names nothing" 1 --headless --size 64x48 --record "$work/x.webm"
  says "CURVESHOW_FFMPEG names nothing" "^curveshow: cannot start '.*empty/ffmpeg'"
  # An encoder that gives up: the old file stays as it was.
  echo "old" >"$work/keep.gif"
  CURVESHOW_FFMPEG=false run "ffmpeg fails" 1 --headless --size 64x48 --until-scene 1 --record "$work/keep.gif"
  says "ffmpeg fails" "^curveshow: ffmpeg (stopped taking frames|failed)"
  [ "$(cat "$work/keep.gif")" = "old" ] && pass || fail "a failed recording replaced the old file"
  [ ! -e "$work/x.mp4" ] && [ ! -e "$work/x.webm" ] && pass || fail "a failed recording left a target: $(ls "$work")"
  no_leftovers "after failed recordings"
  ;;

interrupt)
  # Ctrl-C mid-recording: status 130, no target, no temporary file, no ffmpeg left running.
  "$prog" --headless --size 320x240 --record "$work/int.mp4" 2>"$work/err" &
  pid=$!
  encoder=""
  for _ in $(seq 50); do
    encoder=$(pgrep -P "$pid" | head -n 1)
    [ -n "$encoder" ] && break
    sleep 0.1
  done
  [ -n "$encoder" ] && pass || fail "no ffmpeg was started"
  sleep 0.5
  kill -INT "$pid"
  wait "$pid"
  status=$?
  if [ "$status" -eq 130 ] && [ ! -e "$work/int.mp4" ]; then pass; else fail "interrupt: status $status, files: $(ls "$work")"; fi
  says "interrupt" "^curveshow: interrupted; nothing written$"
  [ -n "$encoder" ] && kill -0 "$encoder" 2>/dev/null && fail "ffmpeg ($encoder) still runs" || pass
  no_leftovers "after an interrupt"

  # SIGKILL mid-recording (ffmpeg then ends as its input does): the folder is
  # as it was, the old video untouched and no partial one beside it.
  mkdir "$work/k"
  echo old >"$work/k/v.mp4"
  "$prog" --headless --size 320x240 --record "$work/k/v.mp4" 2>/dev/null &
  pid=$!
  sleep 1.5
  kill -0 "$pid" 2>/dev/null && pass || fail "the recording ended before it could be killed"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  [ "$(ls -A "$work/k")" = v.mp4 ] && [ "$(cat "$work/k/v.mp4")" = old ] && pass ||
    fail "a killed recording left: $(ls -A "$work/k")"
  ;;

contact)
  # Every cell of the sheet is the picture --until-scene N writes, pixel for
  # pixel. At 64x48 labels and gutters are one font pixel: cell N sits at
  # column (N-1) % 5, row (N-1) / 5, under a 7-pixel label strip.
  run "contact sheet" 0 --headless --size 64x48 --contact-sheet "$work/sheet.png"
  [ "$(identify -format '%wx%h' "$work/sheet.png")" = "326x225" ] && pass ||
    fail "the sheet is $(identify -format '%wx%h' "$work/sheet.png"), want 5 x (64 + 1) + 1 by 4 x (7 + 48 + 1) + 1"
  for n in $(seq 20); do
    "$prog" --headless --size 64x48 --until-scene "$n" --png "$work/s$n.png"
    x=$((1 + (n - 1) % 5 * 65))
    y=$((1 + (n - 1) / 5 * 56 + 7))
    d=$(differ "$work/sheet.png[64x48+$x+$y]" "$work/s$n.png")
    [ "$d" = 0 ] && pass || fail "cell $n differs from --until-scene $n's picture in $d pixels"
  done
  no_leftovers "after the sheet"
  ;;

*)
  echo "record_test.sh: unknown group '$group'" >&2
  exit 2
  ;;
esac

report
