// The kernel's power supplies, read as the desktop reads them, from small
// folders laid out as /sys/class/power_supply; and how often a watch reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/linux/power_bus.h"
#include "platform/power_watch.h"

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

// A watch whose state the test sets, counting its reads.
class CountingWatch final : public PowerWatch {
 public:
  explicit CountingWatch(int fd) : fd_(fd) {}
  int fd() const override { return fd_; }
  short fd_events() const override { return 0; }
  PowerState state = PowerState::kMains;
  int reads = 0;

 protected:
  PowerState Read() override {
    ++reads;
    return state;
  }

 private:
  int fd_;
};

// Kinds of the events a Poll appended.
std::vector<WindowEvent::Kind> Polled(PowerWatch& watch, bool news) {
  std::vector<WindowEvent> events;
  watch.Poll(&events, news);
  std::vector<WindowEvent::Kind> kinds;
  for (const WindowEvent& e : events) kinds.push_back(e.kind);
  return kinds;
}

TEST(PowerWatch, ADescriptorsWatchReadsAfterItsFirstLookOnlyOnNews) {
  using Kind = WindowEvent::Kind;
  CountingWatch bus(7);
  bus.state = PowerState::kBattery;
  EXPECT_EQ(Polled(bus, false), std::vector{Kind::kOnBattery}) << "the first look reads, news or not";
  bus.state = PowerState::kMains;
  EXPECT_TRUE(Polled(bus, false).empty());
  EXPECT_EQ(bus.reads, 1);
  EXPECT_EQ(Polled(bus, true), std::vector{Kind::kOnMains});
  EXPECT_EQ(bus.reads, 2);

  // Without a descriptor, every look reads (the watch keeps its own time).
  CountingWatch supplies(-1);
  for (int i = 0; i < 3; ++i) Polled(supplies, false);
  EXPECT_EQ(supplies.reads, 3);
}

}  // namespace
}  // namespace curveshow
