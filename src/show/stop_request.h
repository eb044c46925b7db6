// A request from outside the show that it end: a signal, a console's Ctrl-C,
// a daemon's SIGTERM. The program's signal handling sets it; whatever pumps
// the show reads it and ends the show as a close request would.
#pragma once

#include <csignal>

namespace curveshow {

class StopRequest {
 public:
  // Safe to call from a signal handler.
  void Request() { flag_ = 1; }
  bool requested() const { return flag_ != 0; }

 private:
  volatile std::sig_atomic_t flag_ = 0;
};

}  // namespace curveshow
