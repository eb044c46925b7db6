# Sourced by the power tests after harness.sh: a private system bus (its own
# dbus-daemon and configuration) with Debian's python3-dbusmock serving
# UPower and the power-profiles daemon on it. start_power_bus [upower|none]
# sets DBUS_SYSTEM_BUS_ADDRESS; on_battery true|false and profile NAME change
# what they report, as the real daemons' PropertiesChanged signals do.
# Debian's python runs the mocks. Anyone may connect: the program may run as another user than the test.
start_power_bus() {
  mkdir -p "$work/bus"
  chmod 755 "$work" "$work/bus"
  cat >"$work/bus/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/bus/socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$work/bus/system.conf" --nofork --nopidfile >"$work/bus/daemon.log" 2>&1 &
  bus_daemon=$!
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus/socket"
  local _
  for _ in $(seq 100); do [ -S "$work/bus/socket" ] && break; sleep 0.05; done
  chmod 666 "$work/bus/socket"
  bus_mocks=()
  [ "${1:-upower}" = none ] && return
  /usr/bin/python3 -m dbusmock --system --template upower >"$work/bus/upower.log" 2>&1 &
  bus_mocks+=($!)
  /usr/bin/python3 -m dbusmock --system --template power_profiles_daemon >"$work/bus/ppd.log" 2>&1 &
  bus_mocks+=($!)
  for name in org.freedesktop.UPower net.hadess.PowerProfiles; do
    for _ in $(seq 200); do
      dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q 'boolean true' && break
      sleep 0.05
    done
  done
}
stop_power_bus() {
  local pid
  for pid in "${bus_mocks[@]}" ${bus_daemon:-}; do kill "$pid" 2>/dev/null; done
  bus_daemon=
  bus_mocks=()
}
set_property() {
  dbus-send --system --print-reply --dest="$1" "$2" org.freedesktop.DBus.Properties.Set "string:$3" "string:$4" \
    "variant:$5" >/dev/null
}
on_battery() { set_property org.freedesktop.UPower /org/freedesktop/UPower org.freedesktop.UPower OnBattery "boolean:$1"; }
profile() {
  set_property net.hadess.PowerProfiles /net/hadess/PowerProfiles net.hadess.PowerProfiles ActiveProfile "string:$1"
}
