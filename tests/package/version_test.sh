#!/usr/bin/env bash
# One version, written once (project(VERSION) in CMakeLists.txt), and the
# same everywhere it is shown: the program's --version, the Windows version
# record of the program and of the installer, the zip's name, the Debian
# package. No other source file spells it.
# Usage: version_test.sh LINUX_PROGRAM WINDOWS_BUILD_DIR DEB
set -u
prog=$1
windows=$2
deb=$3
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
. "$here/../support/harness.sh"
check() { if eval "$2"; then pass; else fail "$1"; fi; }

parts=$(sed -n 's/^project(curveshow VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
text=$(cmake -P "$source_dir/cmake/version.cmake")
check "the version in CMakeLists.txt: '$parts' reads '$text'" '[[ $parts =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ && -n $text ]]'

check "--version: $("$prog" --version)" '[ "$("$prog" --version)" = "curveshow $text" ]'
check "the package's version: $(dpkg-deb -f "$deb" Version)" '[ "$(dpkg-deb -f "$deb" Version)" = "$text-1" ]'
check "the zip: $(ls "$windows"/*.zip)" '[ "$(ls "$windows"/*.zip)" = "$windows/curveshow-$text-win64.zip" ]'
# The version records as Windows shows them in a file's properties: the
# texts, and the four numbers.
for file in curveshow.exe curveshow-setup.exe; do
  record=$(/usr/bin/python3 "$(dirname "$0")/../wine/pe_record.py" "$windows/$file" | sed -n 1,2p | cut -d' ' -f2,3 | tr '\n' ' ')
  check "$file's version record: $record" '[ "$record" = "$text $parts $text $parts " ]'
done

# Spelled nowhere else: the text or the numbers, in any file git knows but
# CMakeLists.txt and the tests (which pin what users are promised).
dotted=${parts//./\\.}
spelled=$(cd "$source_dir" && git ls-files | grep -v -x -E 'CMakeLists.txt|tests/.*' |
  xargs grep -l -E "(^|[^0-9.])(${text//./\\.}|$dotted|${parts//./,})([^0-9.]|$)" 2>/dev/null)
check "the version is spelled in: $spelled" '[ -z "$spelled" ]'
report
