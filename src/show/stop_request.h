// A request from outside the show that it end: a signal, a console's Ctrl-C,
// a daemon's SIGTERM. The run catches the signals once (platform/
// stop_signals.h) and hands the request down by reference to everything
// that honours it; they read it and end as a close request would.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdlib>

namespace curveshow {

class StopRequest {
 public:
  // Safe to call from a signal handler: sets the request, or, inside an
  // ExitOnStop, ends the program at once with its status.
  void Request() {
    if (exit_status_ >= 0) std::_Exit(exit_status_);
    flag_ = 1;
  }
  bool requested() const { return flag_ != 0; }

  // What a system's waits can watch beside their own to hear of the request
  // at once (on Windows, an event set with it), or 0; set by the one that
  // catches the signals.
  std::uintptr_t waitable() const { return waitable_; }
  void set_waitable(std::uintptr_t handle) { waitable_ = handle; }

  // A request that is never made, for what runs without one.
  static const StopRequest& Never() {
    static const StopRequest never;
    return never;
  }

 private:
  friend class ExitOnStop;
  volatile std::sig_atomic_t flag_ = 0;
  // While an ExitOnStop lives, the status to end with; -1: note the request.
  mutable volatile std::sig_atomic_t exit_status_ = -1;
  std::uintptr_t waitable_ = 0;
};

// While one lives, a stop request ends the program at once with that
// status: for waits that cannot be cut short and looked at, such as opening
// a FIFO nobody reads or connecting to a display that never answers.
// Nothing the program made may need cleaning up meanwhile (outputs have no
// names until they are complete).
class ExitOnStop {
 public:
  ExitOnStop(const StopRequest& stop, int status) : stop_(stop) {
    stop_.exit_status_ = status;
    if (stop_.requested()) std::_Exit(status);  // asked before the wait began
  }
  ~ExitOnStop() { stop_.exit_status_ = -1; }
  ExitOnStop(const ExitOnStop&) = delete;
  ExitOnStop& operator=(const ExitOnStop&) = delete;

 private:
  const StopRequest& stop_;
};

}  // namespace curveshow
