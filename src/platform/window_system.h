// The window systems this build was made for, and which one a run plays on.
#pragma once

#include <memory>
#include <string>

#include "window/backend.h"
#include "window/window_settings.h"

namespace curveshow {

// A backend of the window system chosen, or of the one the environment
// offers. A build without it gives a backend whose Create says so.
std::unique_ptr<WindowBackend> MakeWindowBackend(BackendChoice choice = BackendChoice::kAuto);

// Which window system a run plays on: the one asked for, else Wayland where
// the environment names a Wayland display, else X11. A run that draws into
// an X window (--root, --window-id) plays on X11 unless Wayland was asked for
// or there is no X display to draw on.
BackendChoice ChooseBackend(BackendChoice asked, bool wayland_display, bool x_display, bool draws_into_x_window);

// Each window system's own backend, from its folder; a build without that
// folder gives one whose Create says so.
std::unique_ptr<WindowBackend> MakeX11Backend();
std::unique_ptr<WindowBackend> MakeWaylandBackend();
// A backend that has no window, whose Create fails with that reason.
std::unique_ptr<WindowBackend> MakeNoWindowBackend(std::string why);

}  // namespace curveshow
