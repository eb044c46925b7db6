// The window system this build was made for.
#pragma once

#include <memory>

#include "window/backend.h"

namespace curveshow {

// A backend of this build's window system. A build without one gives a
// backend whose Create says so.
std::unique_ptr<WindowBackend> MakeWindowBackend();

}  // namespace curveshow
