// Which window system a run plays on, decided from the command line and
// the environment alone.
#include "platform/window_system.h"

namespace curveshow {
BackendChoice ChooseBackend(BackendChoice asked, bool wayland_display, bool x_display, bool draws_into_x_window) {
  if (asked != BackendChoice::kAuto) return asked;
  if (draws_into_x_window && x_display) return BackendChoice::kX11;
  return wayland_display ? BackendChoice::kWayland : BackendChoice::kX11;
}

}  // namespace curveshow
