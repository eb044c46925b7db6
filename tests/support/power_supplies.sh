# Sourced by the power tests: the kernel's power supplies as a test wants
# them, in a folder of its own put over /sys/class/power_supply in a private
# mount namespace (unshare -m; the tests run as root).
# supply FOLDER NAME TYPE KEY=VALUE... writes one supply (again, to change
# it while a program reads it); "${with_supplies[@]}" FOLDER COMMAND... runs
# the command seeing that folder as its supplies, as the same process (so
# that $! of one started in the background is the command's own).
supply() {
  mkdir -p "$1/$2"
  echo "$3" >"$1/$2/type"
  local pair
  for pair in "${@:4}"; do echo "${pair#*=}" >"$1/$2/${pair%%=*}"; done
}
with_supplies=(unshare -m sh -c 'mount --bind "$1" /sys/class/power_supply && shift && exec "$@"' sh)
