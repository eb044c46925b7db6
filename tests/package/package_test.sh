#!/usr/bin/env bash
# The Debian package as Debian's tools and its users see it: its files
# against the table below, lintian with no error or warning, the desktop
# entry, the manual, the icon, the control fields; then installed with
# apt-get, its hack run by the real XScreenSaver daemon, and removed and
# purged, leaving the system as it was. Installing changes the system, so it
# is done only as root with CURVESHOW_TEST_INSTALL=1 (CI's throwaway machine,
# .ci/run); otherwise the package is unpacked with dpkg-deb -x and the daemon
# runs the unpacked hack.
# Usage: package_test.sh DEB X11_PROBE
set -u
deb=$(realpath "$1")
probe=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
prog=/usr/bin/curveshow  # for the harness's run
. "$here/../support/harness.sh"
check() { if eval "$2"; then pass; else fail "$1"; fi; }
version=$(cmake -P "$here/../../cmake/version.cmake")

# --- What it holds ------------------------------------------------------------
# Every file and link, with its mode (a link: where it points).
expected="/usr/bin/curveshow -rwxr-xr-x
/usr/libexec/xscreensaver/curveshow -> ../../bin/curveshow
/usr/share/applications/curveshow.desktop -rw-r--r--
/usr/share/doc/curveshow/README.Debian -rw-r--r--
/usr/share/doc/curveshow/changelog.Debian.gz -rw-r--r--
/usr/share/doc/curveshow/copyright -rw-r--r--
/usr/share/icons/hicolor/128x128/apps/curveshow.png -rw-r--r--
/usr/share/icons/hicolor/16x16/apps/curveshow.png -rw-r--r--
/usr/share/icons/hicolor/256x256/apps/curveshow.png -rw-r--r--
/usr/share/icons/hicolor/32x32/apps/curveshow.png -rw-r--r--
/usr/share/icons/hicolor/48x48/apps/curveshow.png -rw-r--r--
/usr/share/icons/hicolor/64x64/apps/curveshow.png -rw-r--r--
/usr/share/lintian/overrides/curveshow -rw-r--r--
/usr/share/man/man6/curveshow.6.gz -rw-r--r--
/usr/share/metainfo/io.github.curveshow.curveshow.metainfo.xml -rw-r--r--
/usr/share/xscreensaver/config/curveshow.xml -rw-r--r--"
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { path = substr($6, 2); print ($1 ~ /^l/) ? path " -> " $8 : path " " $1 }' | sort)
check "the files: $(diff <(echo "$expected") <(echo "$listed"))" '[ "$listed" = "$expected" ]'

field() { dpkg-deb -f "$deb" "$1"; }
check "Version: $(field Version), want $version-1" '[ "$(field Version)" = "$version-1" ]'
check "Depends from the program's libraries: $(field Depends)" \
  '[[ "$(field Depends)" == *libc6* && "$(field Depends)" == *libsdl2* && "$(field Depends)" == *libpng* && "$(field Depends)" != *'\''${'\''* ]]'
check "Suggests: $(field Suggests)" '[ "$(field Suggests)" = "xscreensaver, ffmpeg, swayidle" ]'

lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1
status=$?
check "lintian: $(grep -v 'root privileges' "$work/lintian")" '[ $status -eq 0 ]'

unpacked=$work/root
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/curveshow.desktop" >"$work/desktop" 2>&1
status=$?
check "desktop-file-validate: $(cat "$work/desktop")" '[ $status -eq 0 ] && [ ! -s "$work/desktop" ]'
zcat "$unpacked/usr/share/man/man6/curveshow.6.gz" >"$work/curveshow.6"
groff -man -Tutf8 -ww -z "$work/curveshow.6" 2>"$work/groff"
status=$?
check "the manual: groff says $(cat "$work/groff")" '[ $status -eq 0 ] && [ ! -s "$work/groff" ]'
check "the manual names the version and the installed settings" \
  'grep -q "curveshow $version" "$work/curveshow.6" && grep -q "^\.I /usr/share/xscreensaver/config/curveshow.xml" "$work/curveshow.6"'
# The files the manual names (its XScreenSaver steps among them) are the package's.
named=$(MANWIDTH=200 man -l "$work/curveshow.6" 2>/dev/null | col -b | grep -o '/usr/[A-Za-z0-9_./+-]*' | sed 's/\.$//' | sort -u)
missing=$(for path in $named; do [ -e "$unpacked$path" ] || echo "$path"; done)
check "the manual names files the package has not: $missing" '[ -n "$named" ] && [ -z "$missing" ]'
check "copyright is machine-readable" \
  '[ "$(head -n 1 "$unpacked/usr/share/doc/curveshow/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]'
for size in 16 32 48 64 128 256; do
  icon=$unpacked/usr/share/icons/hicolor/${size}x$size/apps/curveshow.png
  check "the ${size}x$size icon: $(identify "$icon" 2>&1)" \
    '[ "$(identify -format "%m %wx%h" "$icon")" = "PNG ${size}x$size" ] && [ "$(identify -format "%[max]" "$icon")" != 0 ]'
done
# What software centres read: valid without a warning (nor a pedantic
# remark), and its id, launchable and icon the package's own files.
metainfo=$unpacked/usr/share/metainfo/io.github.curveshow.curveshow.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream" 2>&1
status=$?
check "appstreamcli validate: $(cat "$work/appstream")" '[ $status -eq 0 ] && ! grep -q "^[EWIP]:" "$work/appstream"'
tag() { sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo" | head -n 1; }
check "the AppStream id $(tag id) names its file" '[ "$(tag id).metainfo.xml" = "$(basename "$metainfo")" ]'
check "the launchable $(tag launchable) is the package's desktop entry" \
  '[ -n "$(tag launchable)" ] && [ -f "$unpacked/usr/share/applications/$(tag launchable)" ]'
check "the icon $(tag icon) is the desktop entry's and in the package" \
  'grep -qx "Icon=$(tag icon)" "$unpacked/usr/share/applications/$(tag launchable)" &&
   [ -f "$unpacked/usr/share/icons/hicolor/64x64/apps/$(tag icon).png" ]'
check "the release is this version: $(grep -o "<release [^>]*>" "$metainfo")" \
  'grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo"'
check "the unpacked hack runs: $("$unpacked/usr/libexec/xscreensaver/curveshow" --version 2>&1)" \
  '[ "$("$unpacked/usr/libexec/xscreensaver/curveshow" --version)" = "curveshow $version" ]'
# Built with Debian's compiler flags, it draws the same show to the bit (the
# pinned hash of the 640x480 draw-call log, as in cli_test.sh).
hash=$("$unpacked/usr/bin/curveshow" --headless --size 640x480 --log - | sha256sum | cut -d' ' -f1)
check "the packaged program's 640x480 log: $hash" '[ "$hash" = ef19e4566b8aba32682590f9ecaab1610fc77fd1e069a76f4a7d2de55f0f4794 ]'

# --- Installed, run, removed ----------------------------------------------------
if [ "$(id -u)" -ne 0 ] || [ "${CURVESHOW_TEST_INSTALL:-}" != 1 ]; then
  echo "package_test: not installed (that needs root and CURVESHOW_TEST_INSTALL=1); the daemon runs the unpacked hack (dpkg-deb -x)"
  bash "$here/../window/window_test.sh" daemon "$unpacked/usr/libexec/xscreensaver/curveshow" "$probe" >"$work/daemon" 2>&1
  status=$?
  check "the unpacked hack under XScreenSaver: $(cat "$work/daemon")" '[ $status -eq 0 ]'
  report
  exit
fi
export DEBIAN_FRONTEND=noninteractive
if dpkg -s curveshow >/dev/null 2>&1; then
  fail "curveshow is installed already: remove it first"
  report
  exit
fi
# The system's files, but for caches that the desktop's and the icon theme's
# triggers make again.
snapshot() { find /usr /etc /opt -xdev -name '*.cache' -prune -o -print 2>/dev/null | sort; }
snapshot >"$work/before"
dpkg-query -W -f '${Package}\n' | sort >"$work/packages.before"
apt-get install -y -q "$deb" >"$work/apt" 2>&1
status=$?
check "apt-get install: $(tail -n 5 "$work/apt")" '[ $status -eq 0 ]'
check "curveshow on PATH: $(command -v curveshow)" '[ "$(command -v curveshow)" = /usr/bin/curveshow ] && [ "$(curveshow --version)" = "curveshow $version" ]'
check "man finds it: $(man -w curveshow 2>&1)" '[ "$(man -w curveshow 2>&1)" = /usr/share/man/man6/curveshow.6.gz ]'
bash "$here/../window/window_test.sh" daemon /usr/libexec/xscreensaver/curveshow "$probe" >"$work/daemon" 2>&1
status=$?
check "the installed hack under XScreenSaver: $(cat "$work/daemon")" '[ $status -eq 0 ]'

# Removed, and again installed and purged: each leaves no file behind.
for how in remove purge; do
  if [ "$how" = purge ]; then
    apt-get install -y -q "$deb" >"$work/apt" 2>&1
    status=$?
    check "apt-get install again: $(tail -n 5 "$work/apt")" '[ $status -eq 0 ]'
  fi
  apt-get "$how" -y -q curveshow >"$work/apt" 2>&1
  status=$?
  check "apt-get $how: $(tail -n 5 "$work/apt")" '[ $status -eq 0 ] && ! dpkg -s curveshow >/dev/null 2>&1'
  left=$(while read -r path _; do [ -e "$path" ] || [ -L "$path" ] && echo "$path"; done <<<"$expected")
  check "files left after $how: $left" '[ -z "$left" ]'
done
# What apt-get installed for the package stays, as apt-get leaves it.
dpkg-query -W -f '${Package}\n' | sort >"$work/packages.after"
comm -13 "$work/packages.before" "$work/packages.after" | xargs -r dpkg -L 2>/dev/null | sort -u >"$work/theirs"
changed=$(diff "$work/before" <(snapshot) | grep '^[<>]' | cut -c3- | sort | comm -23 - "$work/theirs")
check "the system as it was: $changed" '[ -z "$changed" ]'
report
