# Sourced by the Wayland test and benchmark. sway refuses to run as root, so
# as root they run it, and the program, as a system user of their own. Sets
# user, and as_user: a command prefix that runs a command as that user (empty
# when not root).
if [ "$(id -u)" -eq 0 ]; then
  user=curveshow-test
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
else
  user=$(id -un)
  as_user=()
fi
