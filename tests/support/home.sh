#!/usr/bin/env bash
# Runs the test of one of the program's other homes (Windows, the web, the
# Debian package, other processors) against what that home's build made, as
# ctest runs it. A home not built yet is a skipped test (status 77) that
# says which command builds it.
# Usage: home.sh 'BUILT...' BUILDER TEST_SCRIPT ARG...
#   BUILT: the files the home's build makes (glob patterns, space-separated);
#   an ARG holding a '*' is a pattern too, expanded here.
set -u
built=$1
builder=$2
shift 2
for pattern in $built; do
  compgen -G "$pattern" >/dev/null || {
    echo "$pattern is not built: run $builder first"
    exit 77
  }
done
args=()
for arg in "$@"; do
  if [[ $arg == *'*'* ]]; then
    mapfile -t -O ${#args[@]} args < <(compgen -G "$arg")
  else
    args+=("$arg")
  fi
done
exec bash "${args[@]}"
