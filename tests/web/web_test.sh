#!/usr/bin/env bash
# The web build made by scripts/build-web, against the native program: the
# bit digest of the show's arithmetic (trig_digest), the Node entry's
# whole-show logs at every pinned size (the hashes tests/cli/cli_test.sh holds),
# its messages, exit statuses and files beside the native program's
# (tests/web/same_as_native.sh), the page's module in Node beside a
# stand-in page (tests/web/page_module_test.mjs), and then the page itself in headless
# Chromium (tests/web/page_test.mjs, its packages installed by
# scripts/test-web), and as an app: installed, offline, updated, its
# settings panel (tests/web/app_test.mjs).
# Usage: web_test.sh NATIVE_PROGRAM BUILD_WEB_DIR
set -u
native=$1
build_web=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/harness.sh"
node_entry=("node" "$build_web/curveshow-node.mjs")

mapfile -t golden < <(awk '$1 == "check_log" {print $2, $3, $4}' "$here/../cli/cli_test.sh")
[ ${#golden[@]} -ge 3 ] || { echo "web_test.sh: no pinned log hashes in cli_test.sh" >&2; exit 2; }

# --- The bits of the show's arithmetic -------------------------------------------
out=$(node "$build_web/trig_digest.js" 2>&1)
status=$?
if [ "$status" -eq 0 ]; then pass; else fail "trig_digest in Node: status $status: $(tr '\n' ' ' <<<"$out")"; fi

# --- The whole show's log, to the byte -----------------------------------------
# To standard output, and once into a file, which appears only when complete.
for entry in "${golden[@]}"; do
  read -r size lines sum <<<"$entry"
  "${node_entry[@]}" --headless --size "$size" --log - >"$work/g.log" 2>"$work/err"
  status=$?
  got_lines=$(wc -l <"$work/g.log")
  got=$(sha256sum "$work/g.log" | cut -d' ' -f1)
  rm -f "$work/g.log"
  if [ "$status" -eq 0 ] && [ "$got" = "$sum" ] && [ "$got_lines" = "$lines" ]; then pass; else
    fail "$size log: status $status, $got_lines lines, sha256 $got; want $lines, $sum; stderr: $(head -c 300 "$work/err")"
  fi
done
read -r size lines sum <<<"${golden[0]}"
mkdir "$work/out"
"${node_entry[@]}" --headless --size "$size" --until-scene 2 --log "$work/out/s2.log" 2>"$work/err"
"$native" --headless --size "$size" --until-scene 2 --log "$work/native-s2.log"
if cmp -s "$work/out/s2.log" "$work/native-s2.log" && [ "$(ls "$work/out")" = s2.log ]; then pass; else
  fail "a log file: $(ls "$work/out" | tr '\n' ' ')differs from the native one or is not alone; $(head -c 300 "$work/err")"
fi

# --- Messages, statuses and files, as the native program's ------------------------
# The same command lines through both (tests/web/same_as_native.sh).
bash "$here/same_as_native.sh" "$native" "$build_web" >"$work/same.out" 2>&1
status=$?
grep '^FAIL' "$work/same.out"
if [ "$status" -eq 0 ]; then pass; else fail "the Node entry beside the native program: $(tail -n 1 "$work/same.out")"; fi
# What this build cannot do, it says, with the native statuses for it.
while IFS='|' read -r name want pattern args; do
  eval "set -- $args"
  "${node_entry[@]}" "$@" >/dev/null 2>"$work/node.err"
  got=$?
  if [ "$got" -eq "$want" ] && [ "$(wc -l <"$work/node.err")" -eq 1 ] && grep -q "^curveshow: $pattern" "$work/node.err"; then
    pass
  else fail "$name: status $got, stderr '$(cat "$work/node.err")'; want $want, '$pattern'"; fi
done <<'EOF'
a window|1|this build plays its window in a web page|--speed 2
no output|2|--headless needs an output: --log or --svg (see --help)$|--headless --size 64x48
a PNG|2|--png is not available in this build|--headless --png "$work/x.png"
a contact sheet|2|--contact-sheet is not available in this build|--headless --contact-sheet "$work/x.png"
a video|2|--record is not available in this build|--headless --record "$work/x.webm"
EOF
if ls "$work" | grep -q -e partial -e x.png; then fail "files left behind: $(ls "$work" | tr '\n' ' ')"; else pass; fi
# A module that fails itself (here, one cut short) says so in one line, and
# ends as an abort does: never its source or a stack.
mkdir "$work/cut"
cp "$build_web/curveshow-node.mjs" "$build_web/curveshow-node.js" "$work/cut/"
head -c 1000 "$build_web/curveshow-node.wasm" >"$work/cut/curveshow-node.wasm"
node "$work/cut/curveshow-node.mjs" --version >/dev/null 2>"$work/node.err"
status=$?
if [ "$status" -eq 134 ] && [ "$(wc -l <"$work/node.err")" -eq 1 ] && grep -q '^curveshow: internal error: ' "$work/node.err"; then
  pass
else fail "a module cut short: status $status, stderr: $(head -c 300 "$work/node.err")"; fi

# --- The page's module, its page a stand-in ---------------------------------------------
# Drawing areas it cannot hold, the bytes around its picture, its memory
# over many resizes, the drawing it saves beside the native --svg
# (tests/web/page_module_test.mjs).
node "$here/page_module_test.mjs" "$build_web/site" "$native" >"$work/module.out" 2>&1
status=$?
grep -e '^FAIL' -e '^memory' "$work/module.out"
if [ "$status" -eq 0 ]; then pass; else fail "the page's module in Node: $(tail -n 5 "$work/module.out")"; fi

# --- The page in headless Chromium ----------------------------------------------------
node "$here/page_test.mjs" "$native" "$build_web/site" >"$work/page.out" 2>&1
status=$?
grep '^FAIL' "$work/page.out"
if [ "$status" -eq 0 ]; then pass; else fail "the page in Chromium: $(tail -n 5 "$work/page.out")"; fi
node "$here/app_test.mjs" "$native" "$build_web/site" >"$work/app.out" 2>&1
status=$?
grep '^FAIL' "$work/app.out"
if [ "$status" -eq 0 ]; then pass; else fail "the page as an app: $(tail -n 5 "$work/app.out")"; fi

report
