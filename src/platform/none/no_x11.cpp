// A Linux build made without SDL2 and Xlib.
#include "platform/window_system.h"

namespace curveshow {

std::unique_ptr<WindowBackend> MakeX11Backend() {
  return MakeNoWindowBackend("this build has no X11 window; use --backend wayland, or --headless");
}

}  // namespace curveshow
