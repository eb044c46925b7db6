// What Windows' power status (SYSTEM_POWER_STATUS) says, as the show reads
// it; kept free of Windows' headers, so that the rule is tested everywhere.
#pragma once

#include <cstdint>

#include "window/power.h"

namespace curveshow {

// ac_line_status: 0 offline, 1 online, 255 unknown (a desktop may say so:
// it is on mains). system_status_flag: 1 while the battery saver is on,
// which counts as power-saver whatever feeds the machine.
constexpr PowerState PowerStateOf(std::uint8_t ac_line_status, std::uint8_t system_status_flag) {
  if (system_status_flag & 1) return PowerState::kPowerSaver;
  return ac_line_status == 0 ? PowerState::kBattery : PowerState::kMains;
}

}  // namespace curveshow
