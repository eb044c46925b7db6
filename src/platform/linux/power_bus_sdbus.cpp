// UPower and the power-profiles daemon on the system bus, through sd-bus.
// Their PropertiesChanged signals say when to read the properties again;
// the properties themselves are read with a short timeout, so that a daemon
// that hangs costs the show a moment, not its life.
#include <poll.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/power_bus.h"

namespace curveshow {
namespace {

constexpr const char* kUPower = "org.freedesktop.UPower";
constexpr const char* kUPowerPath = "/org/freedesktop/UPower";
constexpr std::uint64_t kCallTimeoutUs = 500000;

// The power-profiles daemon answers to its old name or its new one.
struct Profiles {
  const char* name;
  const char* path;
};
constexpr Profiles kProfiles[] = {
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
};

class BusWatch final : public PowerWatch {
 public:
  explicit BusWatch(sd_bus* bus) : bus_(bus) {}
  ~BusWatch() override { sd_bus_flush_close_unref(bus_); }
  BusWatch(const BusWatch&) = delete;
  BusWatch& operator=(const BusWatch&) = delete;

  // Asks UPower once; false where it does not answer.
  bool Begin() {
    // News first, so that a change between the match and the reading is
    // not missed.
    for (const char* path : {kUPowerPath, kProfiles[0].path, kProfiles[1].path}) {
      const std::string rule = std::string(
                                   "type='signal',interface='org.freedesktop.DBus.Properties',"
                                   "member='PropertiesChanged',path='") +
                               path + "'";
      if (sd_bus_add_match(bus_, nullptr, rule.c_str(), &BusWatch::Changed, this) < 0) return false;
    }
    if (!ReadProperties()) return false;
    Drain();
    return true;
  }

  int fd() const override { return sd_bus_get_fd(bus_); }
  short fd_events() const override {
    const int events = sd_bus_get_events(bus_);
    return static_cast<short>(events > 0 ? events : POLLIN);
  }

 protected:
  PowerState Read() override {
    Drain();
    return state_;
  }

 private:
  static int Changed(sd_bus_message*, void* self, sd_bus_error*) {
    static_cast<BusWatch*>(self)->changed_ = true;
    return 0;
  }

  // Handles every message read so far, the properties' answers reading
  // more: once done, the bus has nothing queued, and its descriptor alone
  // says when there is news.
  void Drain() {
    for (;;) {
      while (sd_bus_process(bus_, nullptr) > 0) {
      }
      if (!changed_) return;
      changed_ = false;
      ReadProperties();
    }
  }

  bool ReadProperties() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int on_battery = 0;
    const int got =
        sd_bus_get_property_trivial(bus_, kUPower, kUPowerPath, kUPower, "OnBattery", &error, 'b', &on_battery);
    sd_bus_error_free(&error);
    if (got < 0) return false;
    bool saver = false;
    for (const Profiles& p : kProfiles) {
      char* profile = nullptr;
      sd_bus_error e = SD_BUS_ERROR_NULL;
      if (sd_bus_get_property_string(bus_, p.name, p.path, p.name, "ActiveProfile", &e, &profile) >= 0) {
        saver = std::strcmp(profile, "power-saver") == 0;
        std::free(profile);
        sd_bus_error_free(&e);
        break;
      }
      sd_bus_error_free(&e);
    }
    state_ = saver ? PowerState::kPowerSaver : on_battery ? PowerState::kBattery : PowerState::kMains;
    return true;
  }

  sd_bus* bus_;
  bool changed_ = false;
  PowerState state_ = PowerState::kMains;
};

}  // namespace

std::unique_ptr<PowerWatch> WatchPowerBus() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) return nullptr;
  sd_bus_set_method_call_timeout(bus, kCallTimeoutUs);
  auto watch = std::make_unique<BusWatch>(bus);
  if (!watch->Begin()) return nullptr;
  return watch;
}

}  // namespace curveshow
