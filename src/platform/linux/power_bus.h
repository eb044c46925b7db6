// The two ways Linux tells the power supply: the desktop's daemons on the
// system bus, and the kernel's supplies.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/power_watch.h"

namespace curveshow {

// UPower's OnBattery and the power-profiles daemon's ActiveProfile on the
// system bus, followed through their PropertiesChanged signals. Null where
// there is no system bus, no UPower on it, or no bus client in this build.
std::unique_ptr<PowerWatch> WatchPowerBus();

// The kernel's view, from a folder laid out as /sys/class/power_supply: on
// mains while any supply of type Mains or USB is online, or while there is
// no battery of the system's own at all (a desktop). A battery that says
// "Discharging" proves nothing: batteries held at a charge limit say so on
// mains.
PowerState SupplyState(const std::filesystem::path& folder);

}  // namespace curveshow
