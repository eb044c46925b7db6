// The stop request as a Windows event, for a message loop to wait on beside
// its messages: a console's Ctrl-C arrives on a thread of its own, and
// would otherwise be seen only when the loop next wakes.
#pragma once

#include <windows.h>

namespace curveshow {

// Set (and left set) once a stop is requested; null until CatchStopSignals
// has been called.
HANDLE StopEvent();

}  // namespace curveshow
