# Shared by the shell tests: counting checks, and running the program the way
# a user does. The caller sets prog (the program) and work (a scratch folder),
# and ends with `report`.
passed=0
failed=0

pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# run NAME WANT_STATUS ARGS... : runs the program, keeps stdout and stderr
run() {
  local name=$1 want=$2
  shift 2
  "$prog" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" -eq "$want" ]; then pass; else fail "$name: exit status $got, want $want; stderr: $(head -c 300 "$work/err")"; fi
}
# says NAME PATTERN : stderr is one line matching the pattern
says() {
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$lines" -eq 1 ] && grep -q -E "$2" "$work/err"; then pass; else fail "$1: stderr was: $(cat "$work/err")"; fi
}
no_leftovers() {
  if [ -z "$(find "$work" -name '*.partial-*')" ]; then pass; else fail "$1: temporary files left: $(find "$work" -name '*.partial-*')"; fi
}
# The closing line test runners read, and the status that goes with it.
report() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
