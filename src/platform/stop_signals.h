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

// Where a signal cannot reach the running program (Node runs it in a worker
// thread, and hears the signals on its main thread, which can only set a
// flag in memory the two share), looks for one and makes the request; the
// run calls it every so often. Elsewhere it does nothing.
void PollStopSignals();

}  // namespace curveshow
