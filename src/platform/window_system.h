// The window system this build was made for.
#pragma once

#include <memory>

#include "window/backend.h"
#include "window/window_settings.h"

namespace curveshow {

// A backend of the window system chosen, or of the one the environment
// offers. A build without it gives a backend whose Create says so.
std::unique_ptr<WindowBackend> MakeWindowBackend(BackendChoice choice = BackendChoice::kAuto);

}  // namespace curveshow
