// The show's manners on battery: what the power supply says, what the user
// asked for then, and what the show does about it.
#pragma once

namespace curveshow {

// The power supply as the desktop reports it. A power-saver profile counts
// as battery, whatever feeds the machine.
enum class PowerState {
  kMains,
  kBattery,
  kPowerSaver,
};

// What the show does on battery: --on-battery.
enum class OnBattery {
  kPause,  // stands still, keeping its picture and its place in time
  kSlow,   // draws at most kSlowFrameRate frames a second, at its usual pace
  kPlay,   // as on mains
};

// Frames a second at most when slowed on battery.
inline constexpr int kSlowFrameRate = 10;

constexpr OnBattery PowerManner(OnBattery on_battery, PowerState state) {
  return state == PowerState::kMains ? OnBattery::kPlay : on_battery;
}

}  // namespace curveshow
