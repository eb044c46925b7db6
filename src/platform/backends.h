// Each window system's backend, from its own folder; the table in
// window_system.cpp lists those this build has.
#pragma once

#include <memory>

#include "platform/window_system.h"

namespace curveshow {

bool X11Available();
std::unique_ptr<WindowBackend> MakeX11Backend(const DrawTarget& target);

bool WaylandAvailable();
std::unique_ptr<WindowBackend> MakeWaylandBackend();

std::unique_ptr<WindowBackend> MakeWin32Backend(const DrawTarget& target);

std::unique_ptr<WindowBackend> MakeWebBackend();

}  // namespace curveshow
