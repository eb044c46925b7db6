#!/usr/bin/env bash
# The Node entry beside the native program: each command line below is run
# by both, each in a folder of its own prepared alike, and both must end
# with the same status, the same standard output and error, and the same
# files left in the folder (names, kinds, modes, links and bytes).
# Usage: same_as_native.sh NATIVE_PROGRAM BUILD_WEB_DIR
set -u
native=$(realpath "$1")
build_web=$(realpath "$2")
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/support/harness.sh"
chmod 755 "$work"  # the unprivileged user's rows work in there

# How a row runs the program ("$@"), each in the row's folder.
# as_user: as an unprivileged user, for whom permissions count (as root,
# a system user of the tests' own).
. "$here/support/sway_user.sh"
export as_user_prefix="${as_user[*]}"
as_user() { exec $as_user_prefix "$@"; }  # split into words: the prefix has no spaces within its words
# on_terminal: standard output a pseudo-terminal of script's; stderr goes
# round it.
on_terminal() { script -eqc "$(printf '%q ' "$@") 2>&3" /dev/null 3>&2; }
# into_closed_pipe: standard output a pipe whose reader has gone before the
# program starts, and SIGPIPE as a shell leaves it.
into_closed_pipe() {
  python3 -c 'import os, signal, sys
r, w = os.pipe()
os.close(r)
os.dup2(w, 1)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])' "$@"
}
export -f as_user on_terminal into_closed_pipe

# The folder as a list: each entry's name, kind, mode and link, and each
# file's bytes as a hash.
state() {
  (cd "$1" && find . -mindepth 1 -printf '%p %y %m %l\n' | sort && find . -type f -exec sha256sum {} + | sort)
}

row=0
# name | setup, run in the empty folder | how the program runs | arguments
while IFS='|' read -r name setup how args; do
  row=$((row + 1))
  eval "set -- $args"
  for side in native node; do
    dir="$work/$side/$row"
    mkdir -p "$dir"
    chmod 755 "$dir"
    (cd "$dir" && eval "$setup")
    if [ "$side" = native ]; then program=("$native"); else program=(node "$build_web/curveshow-node.mjs"); fi
    (
      cd "$dir" || exit 99
      bash -c "${how:-exec \"\$@\"}" _ "${program[@]}" "$@"
    ) </dev/null >"$work/$side.out" 2>"$work/$side.err"
    echo $? >"$work/$side.status"
    state "$dir" >"$work/$side.state"
  done
  problems=""
  cmp -s "$work/native.status" "$work/node.status" || problems+=" status"
  cmp -s "$work/native.err" "$work/node.err" || problems+=" stderr"
  cmp -s "$work/native.out" "$work/node.out" || problems+=" stdout"
  cmp -s "$work/native.state" "$work/node.state" || problems+=" files"
  if [ -z "$problems" ]; then pass; else
    fail "$name: differs in$problems: node $(cat "$work/node.status") '$(head -c 300 "$work/node.err")'," \
      "native $(cat "$work/native.status") '$(head -c 300 "$work/native.err")';" \
      "files: $(diff "$work/native.state" "$work/node.state" | grep '^[<>]' | head -n 6 | tr '\n' ' ')"
  fi
done <<'EOF'
unknown option|||--bogus
bad speed|||--headless --speed fast --log -
bad scene|||--headless --until-scene 21 --log -
control characters|||--headless --size $'1x\n1' --log -
version|||--version
a fault, its log kept|||--headless --size 1x5 --log fault.log
to standard output|||--headless --size 64x48 --until-scene 2 --log -
into a folder|mkdir out||--headless --size 64x48 --until-scene 2 --log out/s2.log
a drawing|||--headless --size 64x48 --until-scene 2 --svg s2.svg --stats
a drawing on paper, to standard output|||--headless --size 64x48 --until-scene 5 --paper A5 --svg -
replacing a file|echo old >s.log||--headless --size 64x48 --until-scene 1 --log s.log
through a link, its file replaced and the link kept|echo old >real.log; ln -s real.log link.log||--headless --size 64x48 --until-scene 1 --log link.log
through a chain of links leading nowhere yet|ln -s link2 link1; ln -s made.log link2||--headless --size 64x48 --until-scene 1 --log link1
a device|||--headless --size 64x48 --until-scene 1 --log /dev/null
a missing folder|||--headless --size 64x48 --log none/x.log
a folder|mkdir out||--headless --size 64x48 --log out
a full device|||--headless --size 64x48 --until-scene 1 --log /dev/full
the same file twice, through a link|echo old >a.log; ln -s a.log b.log||--headless --size 64x48 --log a.log --svg b.log
an unwritable folder|mkdir -m 555 ro|as_user "$@"|--headless --size 64x48 --log ro/x.log
another user's file in a folder only owners replace in|chmod 1777 .; echo old >theirs.log|as_user "$@"|--headless --size 64x48 --log theirs.log
to a terminal|echo old >keep.log|on_terminal "$@"|--headless --size 64x48 --until-scene 1 --log -
to a closed standard output||exec "$@" >&-|--headless --size 64x48 --until-scene 1 --log -
to a full standard output||exec "$@" >/dev/full|--headless --size 64x48 --until-scene 1 --log -
into a closed pipe||into_closed_pipe "$@"|--headless --size 64x48 --until-scene 1 --log -
version to a closed standard output||exec "$@" >&-|--version
version to a full device||exec "$@" >/dev/full|--version
help to a full device||exec "$@" >/dev/full|--help
version into a closed pipe||into_closed_pipe "$@"|--version
help into a closed pipe||into_closed_pipe "$@"|--help
EOF

report
