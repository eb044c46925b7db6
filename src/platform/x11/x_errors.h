// What the X server says went wrong, noted rather than reported: Xlib's own
// handlers print a report and end the program on the spot, before any of the
// show's outputs are cleaned up. Xlib keeps one error handler for the whole
// process, so this is the one, installed before SDL opens its connection
// (SDL puts back, when it quits, the handler it found).
#pragma once

#include <X11/Xlib.h>

namespace curveshow {

// Installs the handlers; with a display, also what its connection dying
// does instead of exit(): the show then leaves by its usual road.
void NoteXErrors(Display* display = nullptr);

// Errors about this window mean it has gone (someone else destroyed it).
void WatchXWindow(Window window);
bool XWindowGone();
// The connection to the server is gone.
bool XDisconnected();

// The code of the last error since the last call, 0 if none: for requests
// whose failure is an answer, such as attaching shared memory.
int TakeXError();

}  // namespace curveshow
