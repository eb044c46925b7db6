// The power supply as the desktop reads it, for a backend's loop to watch
// beside its window system: where the state comes from news on a
// descriptor, the loop waits on it; elsewhere the state is looked at again
// now and then. A build without such a reading has no PowerWatch.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "window/backend.h"
#include "window/power.h"

namespace curveshow {

class PowerWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts watching; null where this build has no way to tell.
  static std::unique_ptr<PowerWatch> Start();
  virtual ~PowerWatch() = default;

  // The descriptor to wait on for news, and the poll() events it wants; -1
  // when the state is only looked at now and then.
  virtual int fd() const = 0;
  virtual short fd_events() const = 0;
  // Reads whatever arrived, never waiting, and appends an event when the
  // state differs from the one last told (the first time: unless on mains).
  // news: whether the descriptor had news since the last Poll. Without it a
  // watch that has a descriptor reads nothing after its first look: a loop
  // that looks every frame then spends no system call on a quiet bus.
  void Poll(std::vector<WindowEvent>* events, bool news = true);

 protected:
  // The state now, reading what arrived.
  virtual PowerState Read() = 0;

 private:
  PowerState told_ = PowerState::kMains;
  bool looked_ = false;
};

}  // namespace curveshow
