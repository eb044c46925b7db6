// How the program hears that it should stop: Ctrl-C and SIGTERM (a console's
// Ctrl-C and close on Windows). They are caught in this one place, by the
// run, which hands the request they set down by reference
// (show/stop_request.h); nothing else calls this.
#pragma once

#include "show/stop_request.h"

namespace curveshow {

// Catches the stop signals, from the first call on, and returns the request
// they set. A wait in a system call is cut short by them rather than
// resumed, so the program can look at the request.
const StopRequest& CatchStopSignals();

}  // namespace curveshow
