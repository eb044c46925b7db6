// How the program hears that it should stop: Ctrl-C and SIGTERM (a console's
// Ctrl-C and close on Windows). They are caught in this one place; the show
// reads the request they set.
#pragma once

#include "show/stop_request.h"

namespace curveshow {

// Catches the stop signals, from the first call on, and returns the request
// they set. A wait in a system call is cut short by them rather than
// resumed, so the program can look at the request.
const StopRequest& CatchStopSignals();

// While one lives, a stop signal ends the program at once with that status:
// for waits that cannot be cut short and looked at, such as opening a FIFO
// nobody reads or connecting to a display that never answers. Nothing the
// program made may need cleaning up meanwhile (outputs have no names until
// they are complete).
class ExitOnStop {
 public:
  explicit ExitOnStop(int status);
  ~ExitOnStop();
  ExitOnStop(const ExitOnStop&) = delete;
  ExitOnStop& operator=(const ExitOnStop&) = delete;
};

}  // namespace curveshow
