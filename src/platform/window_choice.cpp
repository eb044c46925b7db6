// Builds with more than one window system (Linux: X11 and Wayland) play on
// the one the run asks for or the environment offers.
#include <cstdlib>

#include "platform/window_system.h"

namespace curveshow {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::unique_ptr<WindowBackend> MakeWindowBackend(BackendChoice choice) {
  switch (ChooseBackend(choice, Set("WAYLAND_DISPLAY"), Set("DISPLAY"), false)) {
    case BackendChoice::kWayland: return MakeWaylandBackend();
    default: return MakeX11Backend();
  }
}

}  // namespace curveshow
