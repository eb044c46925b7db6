// Builds without a window system can only render headless.
#include "platform/window_system.h"

namespace curveshow {

std::unique_ptr<WindowBackend> MakeWindowBackend(BackendChoice) {
  return MakeNoWindowBackend("this build has no window; use --headless to render without one");
}

}  // namespace curveshow
