// The kernel's power supplies, read as the desktop reads them, from small
// folders laid out as /sys/class/power_supply.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/power_bus.h"

namespace curveshow {
namespace {

// A supply: its folder's name and its files.
struct Supply {
  std::string name;
  std::map<std::string, std::string> files;
};

struct SupplyCase {
  const char* name;
  std::vector<Supply> supplies;
  PowerState expected;
};

const Supply kBatteryDischarging{"BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"scope", "System"}}};

TEST(PowerSupply, MainsWhileAMainsOrUsbSupplyIsOnlineOrThereIsNoBattery) {
  const SupplyCase cases[] = {
      {"AC offline, battery discharging",
       {{"AC", {{"type", "Mains"}, {"online", "0"}}}, kBatteryDischarging},
       PowerState::kBattery},
      {"AC online", {{"AC", {{"type", "Mains"}, {"online", "1"}}}, kBatteryDischarging}, PowerState::kMains},
      // held at a charge limit, the battery says Discharging on mains
      {"charge-limited battery on mains",
       {{"ADP1", {{"type", "Mains"}, {"online", "1\n"}}},
        {"BAT1", {{"type", "Battery"}, {"status", "Discharging"}, {"charge_control_end_threshold", "80"}}}},
       PowerState::kMains},
      {"USB-C online",
       {{"ucsi-source-psy-1", {{"type", "USB"}, {"online", "1"}}}, kBatteryDischarging},
       PowerState::kMains},
      {"a battery and no mains supply at all", {kBatteryDischarging}, PowerState::kBattery},
      {"a desktop: no supplies", {}, PowerState::kMains},
      {"a mouse's battery only",
       {{"hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}}}},
       PowerState::kMains},
      {"unreadable files", {{"AC", {}}, {"BAT0", {}}}, PowerState::kMains},
  };
  const auto root = std::filesystem::path(::testing::TempDir()) / "power_supply";
  for (const SupplyCase& c : cases) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const Supply& supply : c.supplies) {
      std::filesystem::create_directories(root / supply.name);
      for (const auto& [file, text] : supply.files) std::ofstream(root / supply.name / file) << text << "\n";
    }
    EXPECT_EQ(SupplyState(root), c.expected) << c.name;
  }
  std::filesystem::remove_all(root);
  EXPECT_EQ(SupplyState(root), PowerState::kMains) << "no folder at all";
}

}  // namespace
}  // namespace curveshow
