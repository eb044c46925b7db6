// The power supply on Linux: the system bus's daemons, or, without them, the
// kernel's supplies, read again at most every kSupplyLook.
#include <fstream>
#include <string>
#include <system_error>

#include "platform/linux/power_bus.h"

namespace curveshow {
namespace {

// Read keeps its last answer this long, so the folder is listed at most once in ten seconds
// however often Poll asks.
constexpr std::chrono::seconds kSupplyLook{10};

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

class SupplyWatch final : public PowerWatch {
 public:
  // No descriptor to wait on: Poll then calls Read on every pass, and Read's own clock limits the
  // work.
  int fd() const override { return -1; }
  short fd_events() const override { return 0; }

 protected:
  PowerState Read() override {
    const Clock::time_point now = Clock::now();
    // A zero time point means never looked, so the first call reads; looked at 0 s, a call at 4 s
    // returns the cached state and one at 12 s reads again.
    if (looked_ != Clock::time_point{} && now - looked_ < kSupplyLook) return state_;
    looked_ = now;
    state_ = SupplyState("/sys/class/power_supply");
    return state_;
  }

 private:
  Clock::time_point looked_{};
  PowerState state_ = PowerState::kMains;
};

}  // namespace

PowerState SupplyState(const std::filesystem::path& folder) {
  bool battery = false;
  std::error_code error;
  // With the error code, a missing folder yields no entries and the answer is mains.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string type = FirstLine(entry.path() / "type");
    if (type == "Mains" || type == "USB") {
      if (FirstLine(entry.path() / "online") == "1") return PowerState::kMains;
    } else if (type == "Battery") {
      // A mouse's or a headset's battery feeds only that device.
      if (FirstLine(entry.path() / "scope") != "Device") battery = true;
    }
  }
  return battery ? PowerState::kBattery : PowerState::kMains;
}

std::unique_ptr<PowerWatch> PowerWatch::Start() {
  if (auto bus = WatchPowerBus()) return bus;
  return std::make_unique<SupplyWatch>();
}

void PowerWatch::Poll(std::vector<WindowEvent>* events, bool news) {
  // A watch with a descriptor is read once at the start and later only when news says it is ready.
  if (!news && looked_ && fd() >= 0) return;
  looked_ = true;
  const PowerState state = Read();
  // An event goes out only when the state differs from the last one told.
  if (state == told_) return;
  told_ = state;
  events->push_back(PowerEvent(state));
}

}  // namespace curveshow
