// What the X server says of the desktop.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "render/rect.h"

namespace curveshow {

// Whether a window manager runs (one that says so the EWMH way).
bool WindowManagerRunning(Display* display);

// The monitors as the X server's Xinerama heads, which is how screensavers
// and desktops see them (the server derives them from RandR where it has
// it); empty if the server has no such extension.
std::vector<Rect> XineramaMonitors(Display* display);

// Which of those monitors the root window's children hide: each lies wholly
// inside a mapped window (a full-screen one, or a desktop's own desktop
// window). A round trip per child.
std::vector<bool> CoveredMonitors(Display* display, const std::vector<Rect>& monitors);

}  // namespace curveshow
