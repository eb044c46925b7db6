// A Linux build made without libwayland-client and xkbcommon.
#include "platform/window_system.h"

namespace curveshow {

std::unique_ptr<WindowBackend> MakeWaylandBackend() {
  return MakeNoWindowBackend("this build has no Wayland window; use --backend x11, or --headless");
}

}  // namespace curveshow
